// What the browser tests share: a static server of a site, Debian's
// chromium started headless as the machine allows, and a page watched for
// errors in its console and for requests that leave the site's origin.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const kTypes = {
    '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.json': 'application/json', '.ico': 'image/x-icon',
};

// Serves `dir` as a plain static server does: names found by their case,
// no folder listed.  Every path asked for goes into `asked`.
export async function serve(dir, asked = []) {
    const top = path.resolve(dir);
    const server = http.createServer((req, res) => {
        const url = new URL(req.url, 'http://localhost');
        const rel = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
        asked.push(rel);
        const file = path.resolve(top, rel);
        if (!file.startsWith(top + path.sep)) {
            res.writeHead(403).end();
            return;
        }
        fs.stat(file, (err, st) => {
            if (err || !st.isFile()) {
                res.writeHead(404).end();
                return;
            }
            res.writeHead(200, {
                'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                'Content-Length': st.size,
            });
            fs.createReadStream(file).pipe(res);
        });
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

// chromium headless with a new empty profile; `close` ends it and removes
// the profile.
export async function browser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvel-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0) {
        args.push('--no-sandbox'); // chromium does not start as root without it
    }
    const b = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: true,
        args,
        ignoreDefaultArgs: ['--headless=new'],
    });
    return {
        browser: b,
        async close() {
            await b.close();
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

// A new page of `b` whose console errors, uncaught errors and requests off
// `origin` go into `problems`; `origin` may instead be the one URL that
// the page may ask for (a file).
export async function watchedPage(b, origin, problems) {
    const page = await b.newPage();
    const allowed = origin.startsWith('file:') ? (url) => url === origin
        : (url) => url.startsWith(origin + '/');
    page.on('console', (m) => {
        if (m.type() === 'error') {
            problems.push('console error: ' + m.text());
        }
    });
    page.on('pageerror', (e) => problems.push('page error: ' + e.message));
    page.on('request', (r) => {
        if (!allowed(r.url())) {
            problems.push('a request leaves the site: ' + r.url());
        }
    });
    return page;
}

// The first line where two transcripts differ, for the failure's message.
export function firstDifference(want, got) {
    const a = want.toString().split('\n');
    const b = got.toString().split('\n');
    for (let i = 0; i < Math.max(a.length, b.length); i += 1) {
        if (a[i] !== b[i]) {
            return `  line ${i + 1} natively:   ${a[i]}\n  line ${i + 1} in browser: ${b[i]}`;
        }
    }
    return '';
}

// Named checks, each said as it is made; `failures` keeps those that
// failed, and `end` fails on each of the page's problems too and ends the
// test with its status.
export function checks() {
    const failures = [];
    const check = (ok, what) => {
        console.log((ok ? 'ok ' : 'FAIL ') + what);
        if (!ok) {
            failures.push(what);
        }
    };
    const end = (problems) => {
        for (const p of problems) {
            check(false, p);
        }
        process.exit(failures.length === 0 ? 0 : 1);
    };
    return { check, failures, end };
}

// The demo of `title` played on `page` and by `quorvel run`: the same
// transcript and exit status, byte for byte, checked; gives the page's
// transcript.
export async function sameDemo(page, quorvel, title, check) {
    const native = spawnSync(quorvel, ['run', path.join(title, 'demo.qvs'), '--transcript', '-'], {
        env: { ...process.env, SDL_VIDEODRIVER: 'dummy' },
    });
    const web = await page.evaluate(() => window.quorvel.play('demo.qvs'));
    const got = Buffer.from(web.bytes);
    const same = native.status === web.status && native.stdout.equals(got);
    check(same, 'the demo gives the transcript of quorvel run');
    if (!same) {
        console.log(firstDifference(native.stdout, got) + '\n' + web.messages);
    }
    return got;
}

// The arguments of a test that takes `QUORVEL TITLE WORK`; WORK is made
// afresh.
export function titleArguments(test) {
    const [quorvel, title, work] = process.argv.slice(2);
    if (!quorvel || !title || !work) {
        console.error(`usage: node ${test} QUORVEL TITLE WORK`);
        process.exit(2);
    }
    fs.rmSync(work, { recursive: true, force: true });
    fs.mkdirSync(work, { recursive: true });
    return { quorvel, title, work };
}

// The site `dir` served and its page open in chromium, ready; the paths
// asked of the server go into `asked`, the page's problems into `problems`.
// `close` ends the browser and the server.
export async function openSite(dir, asked, problems) {
    const { server, origin } = await serve(dir, asked);
    const { browser: chromium, close } = await browser();
    const page = await watchedPage(chromium, origin, problems);
    await page.goto(origin + '/index.html');
    await page.evaluate(() => window.quorvel.ready);
    return {
        page,
        async close() {
            await close();
            server.close();
        },
    };
}
