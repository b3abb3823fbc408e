// A title folder of the reader's own, chosen with the page's folder
// picker: its files are read in the browser, none is asked of the server,
// and the demo played on it gives the transcript of `quorvel run`.
//
//   node own.mjs QUORVEL TITLE WORK
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { checks, openSite, sameDemo, titleArguments } from './harness.mjs';

const { quorvel, title, work } = titleArguments('own.mjs');
const { check, end } = checks();
const site = path.join(work, 'site');
// The site's own title is not the reader's: an empty folder.
const empty = path.join(work, 'empty');
fs.mkdirSync(path.join(empty, 'INDEX'), { recursive: true });
const written = spawnSync(quorvel, ['web', '--title', empty, site], { encoding: 'utf8' });
check(written.status === 0, 'quorvel web writes a site' + (written.status ? ': ' + written.stderr : ''));

const asked = [];
const problems = [];
const { page, close } = await openSite(site, asked, problems);
try {
    const picker = await page.$('#folder');
    await picker.uploadFile(path.resolve(title));
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('sent nowhere'));
    const before = asked.length;
    await sameDemo(page, quorvel, title, check);
    const fromServer = asked.slice(before).filter((p) => p.startsWith('title/'));
    check(fromServer.length === 0, 'no file of the title is asked of the server' +
        (fromServer.length ? ': ' + fromServer.join(', ') : ''));
} finally {
    await close();
}
end(problems);
