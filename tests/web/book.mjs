// The book on the page's canvas, driven by real keys through the browser
// (DevTools' input, as a reader's keyboard gives them): a keyword typed and
// looked up with Enter opens the module's dialog, Escape closes it, Ctrl+Q
// closes the book, which ends with status 0; no error in the console, no
// request off the site.
//
//   node book.mjs QUORVEL TITLE WORK
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { browser, checks, serve, watchedPage } from './harness.mjs';

const [quorvel, title, work] = process.argv.slice(2);
if (!quorvel || !title || !work) {
    console.error('usage: node book.mjs QUORVEL TITLE WORK');
    process.exit(2);
}
const { check, end } = checks();

fs.rmSync(work, { recursive: true, force: true });
const site = path.join(work, 'site');
const written = spawnSync(quorvel, ['web', '--title', title, site], { encoding: 'utf8' });
if (written.status !== 0) {
    console.log('FAIL quorvel web: ' + written.stderr);
    process.exit(1);
}
const { server, origin } = await serve(site);
const { browser: chromium, close } = await browser();
const problems = [];
try {
    const page = await watchedPage(chromium, origin, problems);
    await page.goto(origin + '/index.html');
    await page.evaluate(() => window.quorvel.ready);
    await page.evaluate(() => { window.bookEnded = window.quorvel.openBook(4); });
    await page.waitForFunction(() => !document.getElementById('screen').hidden);
    // The frame once the program has taken every key and waits again.
    const frame = async () => {
        await page.evaluate(() => new Promise((r) => setTimeout(r, 200)));
        const pixels = await page.evaluate(() => window.quorvel.canvasPixels());
        return crypto.createHash('sha256').update(Buffer.from(pixels)).digest('hex');
    };
    await page.focus('#screen');
    const empty = await frame();
    await page.keyboard.type('heart');
    const typed = await frame();
    check(typed !== empty, 'the keyword typed shows on the canvas');
    await page.keyboard.press('Enter');
    const dialog = await frame();
    check(dialog !== typed, 'Enter opens the dialog');
    const focused = await page.evaluate(() => document.activeElement?.id);
    check(focused === 'screen', 'the canvas keeps the focus');
    await page.keyboard.press('Escape');
    const closed = await frame();
    check(closed !== dialog, 'Escape closes the dialog');
    await page.keyboard.down('Control');
    await page.keyboard.press('q');
    await page.keyboard.up('Control');
    const ended = await page.evaluate(() => window.bookEnded);
    check(ended.status === 0, 'Ctrl+Q closes the book, which ends with status 0' +
        (ended.status ? ` (${ended.status}: ${ended.messages})` : ''));
} finally {
    await close();
    server.close();
}
end(problems);
