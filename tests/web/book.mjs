// The book on the page's canvas, driven by real keys through the browser
// (DevTools' input, as a reader's keyboard and mouse give them): a keyword
// typed and looked up, a hit chosen, the glossary opened with a click and
// closed, OK clicked, the illustration opened with Alt+1 and closed, a
// second keyword, Back, the keys' box; Ctrl+Q closes the book, which ends
// with status 0; no error in the console, no request off the site.  Where
// Xvfb, xdotool and ImageMagick's import are installed, the native book's
// window is driven with the same keys and clicks and captured after each
// step: the canvas shows the same pixels.
//
//   node book.mjs QUORVEL TITLE WORK
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { browser, checks, serve, titleArguments, watchedPage } from './harness.mjs';

const { quorvel, title, work } = titleArguments('book.mjs');
const { check, end } = checks();

const site = path.join(work, 'site');
const written = spawnSync(quorvel, ['web', '--title', title, site], { encoding: 'utf8' });
if (written.status !== 0) {
    console.log('FAIL quorvel web: ' + written.stderr);
    process.exit(1);
}
// The native window's screens after each step, as PNG files in the site
// (for the page to read them), or null where it cannot be driven here.
// Each step: its name, the keys as xdotool gives them, the same keys in
// the browser.
const alt = (key) => async (k) => {
    await k.down('Alt');
    await k.press(key);
    await k.up('Alt');
};
const kSteps = [
    ['typed', "type --delay 20 'heart & lungs'", (k) => k.type('heart & lungs')],
    ['dialog', 'key Return', (k) => k.press('Enter')],
    ['chosen', 'key Down', (k) => k.press('ArrowDown')],
    ['glossary', 'mousemove --window $w 45 270 click 1', (k, click) => click(45, 270)],
    ['glossary-closed', 'key Escape', (k) => k.press('Escape')],
    ['article', 'mousemove --window $w 272 270 click 1', (k, click) => click(272, 270)],
    ['picture', 'key alt+1', alt('1')],
    ['picture-closed', 'key Escape', (k) => k.press('Escape')],
    ['typed-again', 'type --delay 20 larynx', (k) => k.type('larynx')],
    ['dialog-again', 'key Return', (k) => k.press('Enter')],
    ['chosen-again', 'key Down', (k) => k.press('ArrowDown')],
    ['article-again', 'key Return', (k) => k.press('Enter')],
    ['back', 'key alt+Left', alt('ArrowLeft')],
    ['keys', 'key F1', (k) => k.press('F1')],
    ['keys-closed', 'key Escape', (k) => k.press('Escape')],
];
function nativeScreens() {
    const have = (p) => spawnSync('sh', ['-c', `command -v ${p}`]).status === 0;
    if (!['Xvfb', 'xdotool', 'import'].every(have)) {
        return null;
    }
    const dir = path.join(site, 'native-book');
    fs.mkdirSync(dir);
    const steps = kSteps.map(([name, keys, _]) =>
        `xdotool ${keys}; sleep 0.5; import -window $w -define png:exclude-chunk=gAMA,cHRM,sRGB,iCCP "png24:${dir}/${name}.png"`).join('\n');
    const script = `
set -e
exec 3>"${work}/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
x=$!
trap 'kill $x' EXIT
for i in $(seq 50); do [ -s "${work}/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "${work}/display")
timeout 30 "$0" --ui window --scale 1 --title "$1" --system 4 &
book=$!
w=$(timeout 10 xdotool search --sync --onlyvisible --name Quorvel | head -1)
xdotool windowfocus --sync $w
${steps}
xdotool key ctrl+q
wait $book
`;
    const r = spawnSync('sh', ['-c', script, quorvel, title], { encoding: 'utf8' });
    return r.status === 0 ? dir : (console.log('native window: ' + r.stderr), null);
}
const native = nativeScreens();

const { server, origin } = await serve(site);
const { browser: chromium, close } = await browser();
const problems = [];
try {
    const page = await watchedPage(chromium, origin, problems);
    await page.goto(origin + '/index.html');
    await page.evaluate(() => window.quorvel.ready);
    await page.evaluate(() => { window.bookEnded = window.quorvel.openBook(4); });
    await page.waitForFunction(() => !document.getElementById('screen').hidden);
    // The frame once the program has taken every key and waits again; with
    // the native window's screen of the same step, the pixels that differ.
    const frame = async (step) => {
        await page.waitForFunction(() => window.quorvel.bookWaits());
        const pixels = await page.evaluate(() => window.quorvel.canvasPixels());
        if (native && step) {
            const unlike = await page.evaluate(async (url, mine) => {
                const img = new Image();
                img.src = url;
                await img.decode();
                const c = new OffscreenCanvas(img.width, img.height);
                const g = c.getContext('2d');
                g.drawImage(img, 0, 0);
                const a = g.getImageData(0, 0, img.width, img.height).data;
                if (a.length !== mine.length) {
                    return -1;
                }
                let n = 0;
                for (let k = 0; k < a.length; k += 4) {
                    n += a[k] !== mine[k] || a[k + 1] !== mine[k + 1] || a[k + 2] !== mine[k + 2];
                }
                return n;
            }, `native-book/${step}.png`, pixels);
            check(unlike === 0, `${step}: the canvas shows the native window's pixels` +
                (unlike ? ` (${unlike} differ)` : ''));
        }
        return crypto.createHash('sha256').update(Buffer.from(pixels)).digest('hex');
    };
    check(native !== null || process.env.QUORVEL_WEB_NO_WINDOW === '1',
        'the native window is driven for its screens');
    await page.focus('#screen');
    let before = await frame();
    // A click at a point of the screen, wherever the canvas shows it.
    const click = async (x, y) => {
        const box = await (await page.$('#screen')).boundingBox();
        const k = box.width / 640;
        await page.mouse.click(box.x + (x + 0.5) * k, box.y + (y + 0.5) * k);
    };
    for (const [name, , press] of kSteps) {
        await press(page.keyboard, click);
        const after = await frame(name);
        check(after !== before, `${name}: the canvas changes`);
        before = after;
    }
    const focused = await page.evaluate(() => document.activeElement?.id);
    check(focused === 'screen', 'the canvas keeps the focus');
    await page.keyboard.down('Control');
    await page.keyboard.press('q');
    await page.keyboard.up('Control');
    const ended = await page.evaluate(() => window.bookEnded);
    check(ended.status === 0, 'Ctrl+Q closes the book, which ends with status 0' +
        (ended.status ? ` (${ended.status}: ${ended.messages})` : ''));
} finally {
    await close();
}
end(problems);
