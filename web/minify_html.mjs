// The page's HTML without what the browser does not need: the comments of
// its style and its script, and the spaces that begin a line. The text
// shows as before: a line break remains wherever spaces were, and the page
// has no preformatted text.
//
//   node minify_html.mjs FILE     (rewritten in place)
import {readFileSync, writeFileSync} from 'node:fs';

const name = process.argv[2];
const html = readFileSync(name, 'utf8')
    .replace(/<(style|script)>[^]*?<\/\1>/g,
             (block) => block.replace(/\/\*[^]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, ''))
    .replace(/\n\s+/g, '\n');
writeFileSync(name, html);
