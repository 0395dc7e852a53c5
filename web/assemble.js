// Builds the one-file page: the HTML frame of page/talvern.html with the
// style sheet, the WebAssembly module (its JavaScript with the binary
// embedded), the worker's script and the page's script put in line.
// Usage: node assemble.js MODULE_JS OUTPUT_HTML
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const [moduleFile, output] = process.argv.slice(2);
const page = (name) => fs.readFileSync(path.join(__dirname, 'page', name), 'utf8');
// Inside a script element nothing may close it early.
const scriptText = (text) => text.replace(/<\/(script)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');

// The method forms: their shared part first, then one file each.
const Method_forms = ['method_forms.js', 'change_picture.js', 'change_form.js', 'base_rates_form.js', 'profile_form.js'];
const pieces = {
  '/*@STYLE@*/': page('style.css'),
  '/*@MODULE@*/': scriptText(fs.readFileSync(moduleFile, 'utf8')),
  '/*@WORKER@*/': scriptText(page('worker.js')),
  '/*@APP@*/': scriptText(['picture.js', ...Method_forms, 'app.js'].map(page).join('\n')),
};
let html = page('talvern.html');
for (const [marker, text] of Object.entries(pieces)) {
  const at = html.indexOf(marker);
  if (at < 0) throw new Error('page/talvern.html lacks ' + marker);
  html = html.slice(0, at) + text + html.slice(at + marker.length);
}
fs.mkdirSync(path.dirname(output), { recursive: true });
fs.writeFileSync(output, html);
const size = Buffer.byteLength(html);
const limit = 2 * 1024 * 1024;
if (size > limit) {
  console.error(`${output}: ${size} bytes, more than the ${limit} allowed`);
  process.exit(1);
}
