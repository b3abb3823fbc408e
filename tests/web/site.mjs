// `quorvel web` on a title, served by a plain static server and opened in
// Debian's chromium, headless: the demo played there gives the transcript
// and exit status of `quorvel run`, byte for byte; the page asks the server
// only for the title's files that the session opens (never the whole
// disc), nothing off the site, and shows no error in its console; it
// carries its Content Security Policy.  Played with its screens, the demo
// shows on the page's canvas the screens of `quorvel run --screens`, pixel
// for pixel, under the same names.
//
//   node site.mjs QUORVEL TITLE WORK
//
// TITLE holds demo.qvs; WORK is made here and gets the site.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { checks, openSite, sameDemo, titleArguments } from './harness.mjs';

const { quorvel, title, work } = titleArguments('site.mjs');
const kPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const { check, end } = checks();

const site = path.join(work, 'site');
const written = spawnSync(quorvel, ['web', '--title', title, site], { encoding: 'utf8' });
check(written.status === 0, 'quorvel web writes the site' + (written.status ? ': ' + written.stderr : ''));
const listing = JSON.parse(fs.readFileSync(path.join(site, 'files.json'), 'utf8'));

// Written again over itself, the site keeps what its owner put beside it,
// and a folder whose title part holds a file of the owner's is refused
// with nothing touched.
fs.writeFileSync(path.join(site, 'notes.txt'), 'mine');
const again = spawnSync(quorvel, ['web', '--title', title, site], { encoding: 'utf8' });
check(again.status === 0 && fs.readFileSync(path.join(site, 'notes.txt'), 'utf8') === 'mine',
    'written again, the site keeps a file beside it');
fs.writeFileSync(path.join(site, 'title', 'extra.txt'), 'mine');
const refused = spawnSync(quorvel, ['web', '--title', title, site], { encoding: 'utf8' });
check(refused.status === 3 && /title\/extra\.txt/.test(refused.stderr) &&
    fs.existsSync(path.join(site, 'title', 'extra.txt')),
    'a file of the owner\'s in the title part: refused (3), named, left');
fs.rmSync(path.join(site, 'title', 'extra.txt'));

// A link in a title to a file elsewhere is no file of the title: left out,
// and said; a link to a file of the title is one.
const linked = path.join(work, 'linked');
fs.mkdirSync(path.join(linked, 'INDEX'), { recursive: true });
fs.writeFileSync(path.join(linked, 'INDEX', 'mapfile'), '1,x\r\n');
fs.writeFileSync(path.join(work, 'secret'), 'not of the title');
fs.symlinkSync(path.join(work, 'secret'), path.join(linked, 'INDEX', 'leak'));
fs.symlinkSync('mapfile', path.join(linked, 'INDEX', 'again'));
const linkedSite = path.join(work, 'linked-site');
const links = spawnSync(quorvel, ['web', '--title', linked, linkedSite], { encoding: 'utf8' });
check(links.status === 0 && !fs.existsSync(path.join(linkedSite, 'title', 'INDEX', 'leak')) &&
    /left out.*leak/.test(links.stderr) &&
    fs.readFileSync(path.join(linkedSite, 'title', 'INDEX', 'again'), 'utf8') === '1,x\r\n',
    'a link to a file outside the title is left out and said, one within it kept');

const asked = [];
const problems = [];
const { page, close } = await openSite(site, asked, problems);
try {
    const policy = await page.evaluate(() =>
        document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content);
    check(policy === kPolicy, 'the page carries its Content Security Policy');

    const got = await sameDemo(page, quorvel, title, check);

    // What the session opened, as paths under the title: the module's
    // opens and the picture the viewer showed, on drive E: (the title).
    const opened = new Set(['demo.qvs']);
    for (const line of got.toString().split('\n').filter(Boolean)) {
        const e = JSON.parse(line);
        if ((e.event === 'open' || e.event === 'viewer') && /^E:\\/i.test(e.path)) {
            opened.add(e.path.slice(3).replace(/\\/g, '/').toLowerCase());
        }
    }
    const fetched = asked.filter((p) => p.startsWith('title/')).map((p) => p.slice(6));
    const unasked = fetched.filter((p) => !opened.has(p.toLowerCase()));
    check(unasked.length === 0, 'only the files that the session opens are fetched' +
        (unasked.length ? ': also ' + unasked.join(', ') : ''));
    check(new Set(fetched).size === fetched.length, 'each file is fetched once');

    // The screens: natively as PNG files, put beside the site to be fetched.
    const nativeScreens = path.join(site, 'native-screens');
    const shot = spawnSync(quorvel, ['run', path.join(title, 'demo.qvs'), '--transcript', '-',
        '--screens', nativeScreens], { env: { ...process.env, SDL_VIDEODRIVER: 'dummy' } });
    const names = fs.readdirSync(nativeScreens).sort();
    const shown = await page.evaluate(async (want) => {
        const r = await window.quorvel.play('demo.qvs', { screens: true });
        const differences = [];
        for (let i = 0; i < want.length; i += 1) {
            const img = new Image();
            img.src = 'native-screens/' + want[i];
            await img.decode();
            const c = new OffscreenCanvas(img.width, img.height);
            const g = c.getContext('2d');
            g.drawImage(img, 0, 0);
            const a = g.getImageData(0, 0, img.width, img.height).data;
            const b = window.quorvel.screen(i)?.image;
            let n = 0;
            if (!b || b.width !== img.width || b.height !== img.height) {
                n = -1;
            } else {
                for (let k = 0; k < a.length; k += 4) {
                    if (a[k] !== b.data[k] || a[k + 1] !== b.data[k + 1] || a[k + 2] !== b.data[k + 2]) {
                        n += 1;
                    }
                }
            }
            differences.push(n);
        }
        const canvas = document.getElementById('screen');
        return { names: r.screens, bytes: r.bytes, differences, canvas: !canvas.hidden };
    }, names);
    check(shot.status === 0 && names.length > 1, `quorvel run --screens writes ${names.length} screens`);
    check(JSON.stringify(shown.names) === JSON.stringify(names), 'the page makes the same screens');
    check(Buffer.from(shown.bytes).equals(shot.stdout), 'with screens too the transcript is the same');
    const unlike = names.filter((n, i) => shown.differences[i] !== 0)
        .map((n) => `${n} (${shown.differences[names.indexOf(n)]} pixels)`);
    check(unlike.length === 0, 'each screen the same, pixel for pixel' +
        (unlike.length ? ': not ' + unlike.join(', ') : ''));
    check(shown.canvas, 'the canvas shows the screens');
    check(fetched.length > 1 && fetched.length < listing.files.length / 4,
        `${fetched.length} of the title's ${listing.files.length} files are fetched`);
} finally {
    await close();
}
end(problems);
