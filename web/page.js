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

    // The site that a single file holds (`quorvel web --single-file`): the
    // WebAssembly, the title's files and their listing, in base64; null on
    // a served site.
    let site = null;
    function fromBase64(text) {
        const s = atob(text);
        const bytes = new Uint8Array(s.length);
        for (let i = 0; i < s.length; i += 1) {
            bytes[i] = s.charCodeAt(i);
        }
        return bytes;
    }

    // A title folder of the reader's own, chosen or dropped on the page:
    // its files by their paths, read here and sent nowhere; null when the
    // site's title is the one.
    let own = null;

    // The bytes of a file of the title, fetched on the first call.
    function bytesOf(path) {
        if (own) {
            return own.get(path).arrayBuffer().then((b) => new Uint8Array(b));
        }
        if (site) {
            return Promise.resolve(fromBase64(site.files[path]));
        }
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
        const held = document.getElementById('quorvel-site');
        if (held) {
            site = JSON.parse(held.textContent);
            site.wasmBinary = fromBase64(site.wasm);
            return site.listing;
        }
        const r = await fetch('files.json');
        if (!r.ok) {
            throw new Error('the site has no listing of the title (files.json: ' + r.status + ')');
        }
        return r.json();
    }

    let listing = null;

    // The program compiled once, each session's instance made from it.
    let compiled = null;
    function program() {
        if (!compiled) {
            compiled = site ? WebAssembly.compile(site.wasmBinary)
                : fetch('quorvel.wasm').then((r) => WebAssembly.compileStreaming(counted(r)));
        }
        return compiled;
    }

    // The response with the progress bar following its bytes as they come.
    function counted(response) {
        const total = Number(response.headers.get('Content-Length')) || 0;
        if (!response.body || !total) {
            return response;
        }
        progress.max = total;
        progress.value = 0;
        const count = new TransformStream({
            transform(chunk, controller) {
                progress.value += chunk.byteLength;
                controller.enqueue(chunk);
            },
        });
        return new Response(response.body.pipeThrough(count), {
            headers: { 'Content-Type': response.headers.get('Content-Type') || 'application/wasm' },
        });
    }

    // A frame of the program, rows of 0xFFRRGGBB (little-endian), as an
    // image for a canvas.
    function imageOf(bytes, width, height) {
        const image = new ImageData(width, height);
        const d = image.data;
        for (let i = 0; i < bytes.length; i += 4) {
            d[i] = bytes[i + 2];
            d[i + 1] = bytes[i + 1];
            d[i + 2] = bytes[i];
            d[i + 3] = 255;
        }
        return image;
    }

    // One run of the program: a new instance with the title's tree; the
    // screens it shows go to `screens`.
    async function instance(errors, screens, extra = {}) {
        const filled = new Set();
        const compiledProgram = await program();
        const module = await QuorvelModule({
            ...extra,
            instantiateWasm: (imports, receive) => {
                WebAssembly.instantiate(compiledProgram, imports).then(
                    (made) => receive(made, compiledProgram),
                    (e) => errors.push('the program cannot start: ' + e));
                return {};
            },
            print: (line) => errors.push(line),
            printErr: (line) => errors.push(line),
            quorvelScreen: (name, bytes, width, height) => {
                screens.push({ name: name.replace(/^.*\//, ''), image: imageOf(bytes, width, height) });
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
        // Each file a node of its own, empty until it is brought in.
        for (const file of listing.files) {
            module.FS.mknod(kRoot + '/' + file.path, 0o100644, 0);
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
    // The screen at the largest whole scale that fits the browser's window
    // (at least 1), so that every pixel stays sharp.
    function fit() {
        const room = Math.min((window.innerWidth - 32) / 640, (window.innerHeight - 64) / 480);
        const scale = Math.max(1, Math.floor(room));
        canvas.style.width = 640 * scale + 'px';
        canvas.style.height = 480 * scale + 'px';
    }
    fit();
    window.addEventListener('resize', fit);
    document.getElementById('previous').addEventListener('click', () => show(current - 1));
    document.getElementById('next').addEventListener('click', () => show(current + 1));

    const ready = (async function () {
        if (typeof WebAssembly !== 'object' || typeof QuorvelModule !== 'function') {
            throw new Error('this browser cannot run WebAssembly, which the page needs');
        }
        listing = await readListing();
        listing.filesSet = new Set(listing.files.map((f) => f.path));
        await program();
    })();

    // ---- the book on the canvas ----

    const beeper = { context: null };
    function beep() {
        try {
            beeper.context = beeper.context || new AudioContext();
            const c = beeper.context;
            const tone = c.createOscillator();
            const level = c.createGain();
            tone.frequency.value = 880;
            level.gain.value = 0.1;
            tone.connect(level).connect(c.destination);
            tone.start();
            tone.stop(c.currentTime + 0.12);
        } catch (e) {
            // A browser that plays no sound shows the beep not at all.
        }
    }

    // What the canvas hands the program: each event of the page, queued,
    // and a promise that the next one has come.
    function canvasInput() {
        const queue = [];
        let wake = null;
        const push = (e) => {
            queue.push(e);
            input.waiting = false;
            if (wake) {
                wake();
                wake = null;
            }
        };
        // The program waits: it has taken every event.
        const came = () => {
            if (queue.length) {
                return Promise.resolve();
            }
            input.waiting = true;
            return new Promise((r) => { wake = r; });
        };
        const place = (e) => ({
            x: Math.floor(e.offsetX * 640 / canvas.clientWidth),
            y: Math.floor(e.offsetY * 480 / canvas.clientHeight),
        });
        const held = (e) => ({ shift: e.shiftKey, ctrl: e.ctrlKey, alt: e.altKey });
        const handlers = {
            keydown: (e) => {
                // The browser keeps its own keys to reload and to inspect.
                if (e.key === 'F5' || e.key === 'F12' || e.key === 'F11') {
                    return;
                }
                e.preventDefault();
                push({ kind: 1, key: e.key, ...held(e) });
            },
            mousedown: (e) => {
                canvas.focus();
                push({ kind: 2, ...place(e), button: e.button === 2 ? 1 : 0, time: Math.round(e.timeStamp) || 1, ...held(e) });
            },
            mouseup: (e) => push({ kind: 3, ...place(e), button: e.button === 2 ? 1 : 0, time: Math.round(e.timeStamp) || 1, ...held(e) }),
            mousemove: (e) => push({ kind: 4, ...place(e) }),
            wheel: (e) => {
                e.preventDefault();
                if (e.deltaY !== 0) {
                    push({ kind: 5, ...place(e), wheel: Math.sign(e.deltaY) * 3 });
                }
            },
            contextmenu: (e) => e.preventDefault(),
        };
        const input = { queue, came, push, handlers, waiting: false };
        return input;
    }

    function present(bytes, width, height) {
        canvas.hidden = false;
        canvas.width = width;
        canvas.height = height;
        canvas.getContext('2d').putImageData(imageOf(bytes, width, height), 0, 0);
    }

    let bookOpen = false;
    let bookInput = null;
    // Opens the book on body system `system` on the canvas; resolves to its
    // exit status when the reader closes it.
    async function openBook(system) {
        if (bookOpen) {
            throw new Error('the book is open');
        }
        bookOpen = true;
        const errors = [];
        const input = canvasInput();
        bookInput = input;
        for (const [name, f] of Object.entries(input.handlers)) {
            canvas.addEventListener(name, f, { passive: false });
        }
        caption.textContent = '';
        try {
            const module = await instance(errors, [], {
                quorvelInput: input.queue,
                quorvelInputCame: input.came,
                quorvelPresent: present,
                quorvelPage: (what, text) => {
                    if (what === 'beep') {
                        beep();
                    } else if (what === 'clipboard') {
                        navigator.clipboard?.writeText(text).catch(() => {});
                    } else if (what === 'cursor') {
                        canvas.style.cursor = text;
                    }
                },
            });
            canvas.focus();
            const status = await module.ccall('quorvel_book', 'number', ['number'], [system],
                { async: true });
            return { status, messages: errors.join('\n') };
        } finally {
            for (const [name, f] of Object.entries(input.handlers)) {
                canvas.removeEventListener(name, f);
            }
            bookOpen = false;
        }
    }

    // Takes the files of a folder (each with its path under the folder's
    // parent, as a folder picker or a drop gives them) as the title.
    function useOwnFolder(entries) {
        const files = new Map();
        const folders = new Set();
        for (const [relative, file] of entries) {
            const names = relative.split('/').slice(1); // the folder's own name goes
            if (names.length === 0 || names.some((n) => n === '' || n === '.' || n === '..')) {
                continue;
            }
            for (let i = 1; i < names.length; i += 1) {
                folders.add(names.slice(0, i).join('/'));
            }
            files.set(names.join('/'), file);
        }
        own = files;
        listing = {
            folders: [...folders].sort(),
            files: [...files.entries()].map(([path, f]) => ({ path, size: f.size })),
        };
        listing.filesSet = new Set(files.keys());
        say(`Your title: ${files.size} files, read in this browser and sent nowhere.`);
    }

    // The files of a dropped folder, through the entries that a drop gives.
    async function droppedFiles(items) {
        const out = [];
        const walk = async (entry) => {
            if (entry.isFile) {
                out.push([entry.fullPath.replace(/^\//, ''),
                    await new Promise((resolve, reject) => entry.file(resolve, reject))]);
            } else if (entry.isDirectory) {
                const reader = entry.createReader();
                for (;;) {
                    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
                    if (batch.length === 0) {
                        break;
                    }
                    for (const e of batch) {
                        await walk(e);
                    }
                }
            }
        };
        for (const item of items) {
            const entry = item.webkitGetAsEntry?.();
            if (entry) {
                await walk(entry);
            }
        }
        return out;
    }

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
        // The book on the canvas, on body system 1 to 5.
        async openBook(system = 3) {
            await ready;
            return openBook(system);
        },
        // Whether the open book waits for the reader, every event taken.
        bookWaits() {
            return bookOpen && bookInput !== null && bookInput.waiting;
        },
        // What the canvas shows now: its RGBA pixels.
        canvasPixels() {
            return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
        },
    };

    const form = document.getElementById('player');
    const out = document.getElementById('transcript');
    ready.then(() => {
        progress.hidden = true;
        form.hidden = false;
        document.getElementById('book').hidden = false;
        document.getElementById('own').hidden = false;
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
    document.getElementById('folder').addEventListener('change', (event) => {
        const chosen = [...event.target.files].map((f) => [f.webkitRelativePath, f]);
        if (chosen.length) {
            useOwnFolder(chosen);
        }
    });
    document.addEventListener('dragover', (event) => event.preventDefault());
    document.addEventListener('drop', async (event) => {
        event.preventDefault();
        const chosen = await droppedFiles([...event.dataTransfer.items]);
        if (chosen.length) {
            useOwnFolder(chosen);
        }
    });
    document.getElementById('book').addEventListener('submit', async (event) => {
        event.preventDefault();
        const system = Number(document.getElementById('system').value);
        say('The book is open on the canvas: type a keyword, Enter looks it up.');
        try {
            const r = await window.quorvel.openBook(system);
            say('The book was closed' + (r.messages ? ': ' + r.messages : '.'));
        } catch (e) {
            say('The book cannot be opened: ' + e.message);
        }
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
