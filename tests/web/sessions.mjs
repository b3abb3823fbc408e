// Plays session scripts in Debian's chromium, headless, on the page that
// `quorvel web` writes, and compares each transcript and exit status, byte
// for byte, with what `quorvel run` gives natively for the same script.  It
// also fails on any error in the page's console and on any request that
// leaves the site's origin.
//
//   node sessions.mjs QUORVEL PAGE_FILES WORK TITLE FIXTURES SCRIPT...
//
// PAGE_FILES holds the page (index.html, page.js, quorvel.js, ...).  WORK
// is made here: WORK/root holds `title` (TITLE), `fixtures` (FIXTURES) and
// each SCRIPT that lies outside TITLE, so that the scripts' mounts name
// them; WORK/site is the page's files with WORK/root as the site's title
// folder, and its listing.  A script is played in both at the same place
// under WORK/root.  CHROMIUM names the browser (default /usr/bin/chromium).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { browser, firstDifference, serve, watchedPage } from './harness.mjs';

const [quorvel, pageFiles, work, title, fixtures, ...given] = process.argv.slice(2);
if (!quorvel || !pageFiles || !work || !title || !fixtures || given.length === 0) {
    console.error('usage: node sessions.mjs QUORVEL PAGE_FILES WORK TITLE FIXTURES SCRIPT...');
    process.exit(2);
}
const root = path.join(work, 'root');
const siteDir = path.join(work, 'site');
fs.rmSync(work, { recursive: true, force: true });
fs.mkdirSync(root, { recursive: true });
fs.symlinkSync(path.resolve(title), path.join(root, 'title'));
fs.symlinkSync(path.resolve(fixtures), path.join(root, 'fixtures'));
// Each script by its path under the root.
const scripts = given.map((s) => {
    const inTitle = path.relative(path.resolve(title), path.resolve(s));
    if (!inTitle.startsWith('..') && !path.isAbsolute(inTitle)) {
        return 'title/' + inTitle.split(path.sep).join('/');
    }
    fs.symlinkSync(path.resolve(s), path.join(root, path.basename(s)));
    return path.basename(s);
});

// The site: the page's files, the title folder (links to ROOT's files) and
// the listing that the page finds names by.
function listing(dir) {
    const folders = [];
    const files = [];
    const walk = (rel) => {
        for (const e of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
            const r = rel ? rel + '/' + e.name : e.name;
            const st = fs.statSync(path.join(dir, r));
            if (st.isDirectory()) {
                folders.push(r);
                walk(r);
            } else if (st.isFile()) {
                files.push({ path: r, size: st.size });
            }
        }
    };
    walk('');
    return { folders, files };
}

fs.mkdirSync(siteDir, { recursive: true });
for (const f of fs.readdirSync(pageFiles)) {
    fs.copyFileSync(path.join(pageFiles, f), path.join(siteDir, f));
}
fs.symlinkSync(path.resolve(root), path.join(siteDir, 'title'));
fs.writeFileSync(path.join(siteDir, 'files.json'), JSON.stringify(listing(root)));

const { server, origin } = await serve(siteDir);
const { browser: chromium, close } = await browser();

const problems = [];
let failed = 0;
try {
    const page = await watchedPage(chromium, origin, problems);
    await page.goto(origin + '/index.html');
    await page.evaluate(() => window.quorvel.ready);

    for (const script of scripts) {
        const native = spawnSync(quorvel, ['run', path.join(root, script), '--transcript', '-'], {
            env: { ...process.env, SDL_VIDEODRIVER: 'dummy' },
            maxBuffer: 64 << 20,
        });
        const web = await page.evaluate((p) => window.quorvel.play(p), script);
        const want = native.stdout;
        const got = Buffer.from(web.bytes);
        if (native.status === web.status && want.equals(got)) {
            console.log(`ok ${script}`);
            continue;
        }
        failed += 1;
        console.log(`FAIL ${script}: exit status ${web.status} in the browser, ${native.status} natively`);
        console.log(firstDifference(want, got));
        if (web.messages) {
            console.log('  the page said: ' + web.messages.split('\n').slice(0, 5).join(' | '));
        }
    }
} finally {
    await close();
    server.close();
}
for (const p of problems) {
    console.log('FAIL ' + p);
}
console.log(`${scripts.length - failed} of ${scripts.length} sessions the same in the browser`);
process.exit(failed === 0 && problems.length === 0 ? 0 : 1);
