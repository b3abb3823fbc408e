// The page's runtime.  It reads the site's listing of the title's files
// (files.json, written by `quorvel web`), and for each session it plays
// starts the program (quorvel.js, quorvel.wasm) afresh, as `quorvel run`
// starts afresh, with the title's folders and files in its file system:
// each file empty until the program first opens it, when the page fetches
// it from the site, once.  Nothing is sent anywhere but the site's own
// files asked for.
'use strict';

(function () {
    const kRoot = '/title';
    const statusLine = document.getElementById('status');
    const progress = document.getElementById('progress');
    const fetched = new Map(); // path under the title -> Promise of its bytes

    function say(text) {
        statusLine.textContent = text;
    }

    function fileUrl(path) {
        return 'title/' + path.split('/').map(encodeURIComponent).join('/');
    }

    // The bytes of a file of the title, fetched on the first call.
    function bytesOf(path) {
        if (!fetched.has(path)) {
            fetched.set(path, fetch(fileUrl(path)).then((r) => {
                if (!r.ok) {
                    throw new Error(path + ': the site answered ' + r.status);
                }
                return r.arrayBuffer();
            }).then((b) => new Uint8Array(b)));
        }
        return fetched.get(path);
    }

    async function readListing() {
        const r = await fetch('files.json');
        if (!r.ok) {
            throw new Error('the site has no listing of the title (files.json: ' + r.status + ')');
        }
        return r.json();
    }

    let listing = null;

    // One run of the program: a new instance with the title's tree; the
    // screens it shows go to `screens`.
    async function instance(errors, screens) {
        const filled = new Set();
        const module = await QuorvelModule({
            print: (line) => errors.push(line),
            printErr: (line) => errors.push(line),
            // A screen: rows of 0xFFRRGGBB, little-endian, made RGBA.
            quorvelScreen: (name, bytes, width, height) => {
                const rgba = new Uint8ClampedArray(bytes.length);
                for (let i = 0; i < bytes.length; i += 4) {
                    rgba[i] = bytes[i + 2];
                    rgba[i + 1] = bytes[i + 1];
                    rgba[i + 2] = bytes[i];
                    rgba[i + 3] = 255;
                }
                screens.push({ name: name.replace(/^.*\//, ''), image: new ImageData(rgba, width, height) });
            },
            // The program asks for a file when it opens it (1: it is there).
            quorvelFetch: async (file) => {
                if (!file.startsWith(kRoot + '/') || filled.has(file)) {
                    return 1;
                }
                const path = file.slice(kRoot.length + 1);
                if (!listing.filesSet.has(path)) {
                    return 1;
                }
                filled.add(file);
                try {
                    module.FS.writeFile(file, await bytesOf(path));
                    return 1;
                } catch (e) {
                    errors.push(String(e));
                    return 0;
                }
            },
        });
        module.FS.mkdir(kRoot);
        for (const folder of listing.folders) {
            module.FS.mkdir(kRoot + '/' + folder);
        }
        const empty = new Uint8Array(0);
        for (const file of listing.files) {
            module.FS.writeFile(kRoot + '/' + file.path, empty);
        }
        return module;
    }

    // Plays the session script `path` (under the title) and gives its exit
    // status, its transcript's bytes, what it said on standard error and,
    // with `withScreens`, its screens as `quorvel run --screens` makes them.
    async function play(path, withScreens) {
        const errors = [];
        const screens = [];
        const module = await instance(errors, screens);
        const status = await module.ccall('quorvel_play', 'number', ['string', 'number'],
            [kRoot + '/' + path, withScreens ? 1 : 0], { async: true });
        const at = module.ccall('quorvel_transcript', 'number', [], []);
        const size = module.ccall('quorvel_transcript_size', 'number', [], []);
        const bytes = module.HEAPU8.slice(at, at + size);
        return { status, bytes, messages: errors.join('\n'), screens };
    }

    // The screens of the last session on the canvas, one at a time.
    const canvas = document.getElementById('screen');
    const caption = document.getElementById('screen-name');
    let shown = [];
    let current = 0;
    function show(i) {
        if (shown.length === 0) {
            canvas.hidden = true;
            caption.textContent = '';
            return;
        }
        current = Math.max(0, Math.min(shown.length - 1, i));
        canvas.hidden = false;
        canvas.width = shown[current].image.width;
        canvas.height = shown[current].image.height;
        canvas.getContext('2d').putImageData(shown[current].image, 0, 0);
        caption.textContent = `${current + 1} of ${shown.length}: ${shown[current].name}`;
    }
    document.getElementById('previous').addEventListener('click', () => show(current - 1));
    document.getElementById('next').addEventListener('click', () => show(current + 1));

    const ready = (async function () {
        if (typeof WebAssembly !== 'object' || typeof QuorvelModule !== 'function') {
            throw new Error('this browser cannot run WebAssembly, which the page needs');
        }
        listing = await readListing();
        listing.filesSet = new Set(listing.files.map((f) => f.path));
    })();

    window.quorvel = {
        ready,
        // For the tests and the console: the transcript as text; with
        // {screens: true} the screens too, each shown on the canvas, the
        // last first.
        async play(path, options = {}) {
            await ready;
            const r = await play(path, options.screens);
            shown = r.screens;
            show(shown.length - 1);
            return {
                status: r.status,
                transcript: new TextDecoder().decode(r.bytes),
                bytes: Array.from(r.bytes),
                messages: r.messages,
                screens: r.screens.map((s) => s.name),
            };
        },
        // The screen `i` of the last session: its name and RGBA pixels.
        screen(i) {
            return shown[i];
        },
    };

    const form = document.getElementById('player');
    const out = document.getElementById('transcript');
    ready.then(() => {
        progress.hidden = true;
        form.hidden = false;
        say('Ready: ' + listing.files.length + ' files in the title.');
        const asked = new URLSearchParams(location.search).get('script');
        if (asked) {
            document.getElementById('script').value = asked;
            form.requestSubmit();
        }
    }, (e) => {
        progress.hidden = true;
        say('The page cannot start: ' + e.message);
    });
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        const path = document.getElementById('script').value;
        say('Playing ' + path + '…');
        const r = await window.quorvel.play(path, { screens: true });
        out.textContent = r.transcript + (r.messages ? '\n' + r.messages : '');
        say(path + ' ended with status ' + r.status + '.');
    });
})();
