// The page of `quorvel web` in headless chromium: the size of its program
// (raw and compressed as a server sends it), the time from opening the
// page to the book being ready on the canvas and to the demo played, the
// page's memory, and the worst-case lookup on the large title of
// bench_lookup (bench/large_title.h) in the page against `quorvel run`.
//   node bench/web_start.mjs BUILD      (bench/web.sh runs it)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { browser, serve } from '../tests/web/harness.mjs';

const build = path.resolve(process.argv[2] || 'build/default');
const quorvel = path.join(build, 'bin/quorvel');
const page = path.join(build, 'share/quorvel/web');
for (const f of ['quorvel.wasm', 'quorvel.js']) {
    const bytes = fs.readFileSync(path.join(page, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`${f}: ${(bytes.length / 1024).toFixed(0)} KB, ${(gz / 1024).toFixed(0)} KB gzipped`);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-web-bench-'));
const site = path.join(work, 'site');
const w = spawnSync(quorvel, ['web', site], { encoding: 'utf8' });
if (w.status !== 0) {
    console.error(w.stderr);
    process.exit(1);
}
const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const { server, origin } = await serve(site);
const { browser: chromium, close } = await browser();
const ready = [];
const demo = [];
let memory = 0;
try {
    for (let i = 0; i < 7; i += 1) {
        // A context of its own each time: nothing cached from the last run.
        const context = await chromium.createBrowserContext();
        const p = await context.newPage();
        const t0 = Date.now();
        await p.goto(origin + '/index.html');
        await p.evaluate(() => { window.quorvel.openBook(4); });
        await p.waitForFunction(() => window.quorvel.bookWaits(), { polling: 5 });
        ready.push(Date.now() - t0);
        const m = await p.metrics();
        memory = Math.max(memory, m.JSHeapUsedSize);
        await context.close();
    }
    const p = await chromium.newPage();
    await p.goto(origin + '/index.html');
    for (let i = 0; i < 7; i += 1) {
        demo.push(await p.evaluate(async () => {
            const t = performance.now();
            await window.quorvel.play('demo.qvs');
            return performance.now() - t;
        }));
    }
} finally {
    await close();
    server.close();
}
// A title of 600 MB (the sample title and 2,600 more bitmaps of 230 KB,
// hard links to one of its own), whose site opens the book as fast as the
// sample's (aim: within 10 %): the page fetches no bitmap until one shows.
const big = path.join(work, 'big');
fs.cpSync(path.join(build, 'share/quorvel/title'), big, { recursive: true });
const picture = path.join(big, 'dp/0004/0004020.bmp');
fs.mkdirSync(path.join(big, 'dp/0099'));
let bigBytes = 0;
for (let i = 0; bigBytes < 600 * 1048576; i += 1) {
    fs.linkSync(picture, path.join(big, 'dp/0099', String(9900000 + i) + '.bmp'));
    bigBytes += fs.statSync(picture).size;
}
const bigSite = path.join(work, 'big-site');
spawnSync(quorvel, ['web', '--title', big, bigSite]);
fs.rmSync(big, { recursive: true, force: true });
const bigReady = await (async () => {
    const s = await serve(bigSite);
    const b = await browser();
    try {
        const times = [];
        for (let i = 0; i < 7; i += 1) {
            const context = await b.browser.createBrowserContext();
            const p = await context.newPage();
            const t0 = Date.now();
            await p.goto(s.origin + '/index.html');
            await p.evaluate(() => { window.quorvel.openBook(4); });
            await p.waitForFunction(() => window.quorvel.bookWaits(), { polling: 5 });
            times.push(Date.now() - t0);
            await context.close();
        }
        return median(times);
    } finally {
        await b.close();
        s.server.close();
        fs.rmSync(bigSite, { recursive: true, force: true });
    }
})();
console.log(`a title of ${(bigBytes / 1048576).toFixed(0)} MB: the book ready in ${bigReady} ms, ` +
    `${(100 * (bigReady / median(ready) - 1)).toFixed(0)} % beside the sample title's (aim: within 10 %)`);

// The worst case: a keyword that sorts after every key, so that the module
// reads the three files of the body system to their end.
const large = path.join(work, 'large');
spawnSync(path.join(build, 'bench/large_title'), [large]);
fs.writeFileSync(path.join(large, 'lookup.qvs'), 'mount E: .\ncall 3 zzzz E:\\INDEX\\\n');
const largeSite = path.join(work, 'large-site');
spawnSync(quorvel, ['web', '--title', large, largeSite]);
const nativeLookup = [];
for (let i = 0; i < 7; i += 1) {
    const t = process.hrtime.bigint();
    spawnSync(quorvel, ['run', path.join(large, 'lookup.qvs'), '--transcript', '/dev/null']);
    nativeLookup.push(Number(process.hrtime.bigint() - t) / 1e6);
}
const browserLookup = await (async () => {
    const s = await serve(largeSite);
    const b = await browser();
    try {
        const p = await b.browser.newPage();
        await p.goto(s.origin + '/index.html');
        const times = [];
        for (let i = 0; i < 8; i += 1) {
            times.push(await p.evaluate(async () => {
                const t = performance.now();
                await window.quorvel.play('lookup.qvs');
                return performance.now() - t;
            }));
        }
        return times;
    } finally {
        await b.close();
        s.server.close();
    }
})();
fs.rmSync(work, { recursive: true, force: true });
const firstLookup = browserLookup.shift();
console.log(`the worst-case lookup on the large title: ${median(browserLookup).toFixed(0)} ms in the page ` +
    `(a new program each time; the first, which fetches the files, ${firstLookup.toFixed(0)} ms), ` +
    `${median(nativeLookup).toFixed(0)} ms natively (quorvel run, the process included): ` +
    `${(median(browserLookup) / median(nativeLookup)).toFixed(1)}x (aim: at most 3x)`);
console.log(`the page opened until the book is ready: ${median(ready)} ms (median of 7, nothing cached)`);
console.log(`the demo played in the page (a new program each time): ${median(demo).toFixed(0)} ms (median of 7)`);
console.log(`the page's JavaScript heap: ${(memory / 1048576).toFixed(1)} MB`);
