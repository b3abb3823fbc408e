// `quorvel web --single-file` on a title: the one HTML file, opened from
// file:// in Debian's chromium, headless, plays the demo with the
// transcript and exit status of `quorvel run`, byte for byte, asks for
// nothing but itself, and shows no error in its console (its inline
// scripts and style allowed by their hashes); a file already there is
// refused and left.
//
//   node single.mjs QUORVEL TITLE WORK
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { browser, checks, sameDemo, titleArguments, watchedPage } from './harness.mjs';

const { quorvel, title, work } = titleArguments('single.mjs');
const { check, end } = checks();
const file = path.join(work, 'title.html');
const written = spawnSync(quorvel, ['web', '--single-file', '--title', title, file], { encoding: 'utf8' });
check(written.status === 0 && fs.readdirSync(work).length === 1,
    'quorvel web --single-file writes the one file' + (written.status ? ': ' + written.stderr : ''));
const size = fs.statSync(file).size;
const again = spawnSync(quorvel, ['web', '--single-file', '--title', title, file], { encoding: 'utf8' });
check(again.status === 3 && fs.statSync(file).size === size, 'a file already there is refused and left');

const url = pathToFileURL(file).href;
const { browser: chromium, close } = await browser();
const problems = [];
try {
    const page = await watchedPage(chromium, url, problems);
    await page.goto(url);
    await page.evaluate(() => window.quorvel.ready);
    await sameDemo(page, quorvel, title, check);
} finally {
    await close();
}
end(problems);
