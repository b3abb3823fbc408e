// Writes single.html, the page as one file (for `quorvel web --single-file`)
// from index.html: the program's script, the page's script and its style
// inline, each allowed by its hash in the page's Content Security Policy;
// the site (the WebAssembly, the title's files and their listing) goes
// where `@QUORVEL_SITE@` stands, as JSON that no script runs.
//   node make_single.mjs INDEX_HTML QUORVEL_JS PAGE_JS PAGE_CSS OUT
import crypto from 'node:crypto';
import fs from 'node:fs';

const [indexHtml, programJs, pageJs, pageCss, out] = process.argv.slice(2);
const read = (f) => fs.readFileSync(f, 'utf8');
const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
// An inline script ends at the first "</script": none may hold one.
const inline = (text) => text.replace(/<\/(script)/gi, '<\\/$1');
const program = inline(read(programJs));
const page = inline(read(pageJs));
const style = read(pageCss);
const policy = `default-src 'none'; script-src 'wasm-unsafe-eval' ${hash(program)} ${hash(page)}; ` +
    `style-src ${hash(style)}`;
let html = read(indexHtml);
const swap = (from, to) => {
    if (!html.includes(from)) {
        throw new Error(`index.html has no ${from}`);
    }
    html = html.replace(from, () => to);
};
swap(/<meta http-equiv="Content-Security-Policy" content="[^"]*">/.exec(html)?.[0] ?? '(policy)',
    `<meta http-equiv="Content-Security-Policy" content="${policy}">`);
swap('<link rel="stylesheet" href="page.css">', `<style>${style}</style>`);
swap('<link rel="icon" href="favicon.ico">\n', '');
swap('<script src="quorvel.js"></script>',
    '<script type="application/json" id="quorvel-site">@QUORVEL_SITE@</script>\n' +
    `<script>${program}</script>`);
swap('<script src="page.js"></script>', `<script>${page}</script>`);
fs.writeFileSync(out, html);
