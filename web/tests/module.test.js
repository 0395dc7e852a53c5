// The WebAssembly module under node: the reports of the golden files, the
// control-data file, the saved bytes, and the command-line program's tables
// against the native program's, byte for byte, with every number written
// with the digits that read back the same double.
//
// Environment: TALVERN_MODULE (the built talvern_module.js), GOLDEN_DIR,
// TALVERN_CLI (the native talvern-cli).

'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { randomRows } = require('./case_series_data.js');

const Worked_example = ['100', '15', '100', '15', '0.5', '20', '60', '100'];

let modulePromise;
function talvern() {
  modulePromise ??= require(process.env.TALVERN_MODULE)();
  return modulePromise;
}

function goldenLines(file) {
  const text = fs.readFileSync(path.join(process.env.GOLDEN_DIR, file), 'utf8');
  return text.replace(/\n$/, '').split('\n');
}

const goldenCases = fs
  .readdirSync(process.env.GOLDEN_DIR)
  .filter((file) => file.endsWith('.txt'))
  .map((file) => {
    const [, y, test, separator, extras] = file.match(/^worked_example_y(\d+)_(\w+?)_(point|comma)(_extras)?\.txt$/);
    return { file, y, test: test === 'unstandardized' ? 1 : 2, separator: separator === 'comma' ? ',' : '.', extras: !!extras };
  });

test('the golden reports of the worked example', async (t) => {
  const module = await talvern();
  for (const c of goldenCases) {
    await t.test(c.file, () => {
      const fields = [...Worked_example];
      fields[7] = c.y;
      const run = module.runWorksheet({ fields, comments: '', test: c.test, extras: c.extras, holdsText: false, separator: c.separator });
      assert.deepStrictEqual(run.messages, []);
      assert.strictEqual(run.failedField, 0);
      assert.deepStrictEqual(run.lines, goldenLines(c.file));
    });
  }
});

test('a bad field stops the run with the worksheet warning and stores nothing', async () => {
  const module = await talvern();
  const fields = [...Worked_example];
  fields[4] = '1';
  const run = module.runWorksheet({ fields, comments: '', test: 2, extras: false, holdsText: false, separator: ',' });
  assert.strictEqual(run.failedField, 5);
  assert.deepStrictEqual(run.lines, []);
  assert.strictEqual(run.controlFile, null);
  assert.deepStrictEqual(run.messages.map((m) => m.kind), ['warning']);
  assert.match(run.messages[0].text, /^EINGABE FEHLER\r\(  Korrelation zwischen Test X und Y der normativen Gruppe:  1,000  \)\r/);
});

test('the control-data file is stored and read back as the worksheet does', async () => {
  const module = await talvern();
  const fields = ['1 00', '15', '100', '15', '.5', '20', '60', '100'];
  const run = module.runWorksheet({ fields, comments: '', test: 2, extras: false, holdsText: false, separator: '.' });
  assert.strictEqual(run.controlFile, '100 15 100 15 .5 20 60 100 ');
  assert.deepStrictEqual(module.loadControlFile(run.controlFile), { texts: ['100', '15', '100', '15', '0.5', '20'], messages: [] });
  const bad = module.loadControlFile('100 abc');
  assert.deepStrictEqual(bad.texts, ['100']);
  assert.deepStrictEqual(bad.messages, [{ kind: 'error', text: 'Invalid numeric input.' }]);
});

test('the keystroke filter and the length limit', async () => {
  const module = await talvern();
  assert.deepStrictEqual(module.filterKey('7'.codePointAt(0), '.'), { key: 55, messages: [] });
  const dropped = module.filterKey('a'.codePointAt(0), '.');
  assert.strictEqual(dropped.key, 0);
  assert.deepStrictEqual(dropped.messages.map((m) => m.kind), ['beep', 'warning']);
  assert.deepStrictEqual(module.limitLength('123456', '.'), { text: '123456', messages: [] });
  const cut = module.limitLength('1234567', '.');
  assert.strictEqual(cut.text, '123456');
  assert.strictEqual(cut.messages[1].text, 'Maximum length of input is 6 characters.');
});

test('the saved bytes are Windows-1252 with CR LF', async () => {
  const module = await talvern();
  const bytes = module.savedBytes(' Übersetzung – 1\n2\n');
  assert.deepStrictEqual(Buffer.from(bytes), Buffer.from([0x20, 0xdc, ...Buffer.from('bersetzung '), 0x96, 0x20, 0x31, 13, 10, 0x32, 13, 10]));
});

// Texts that are equal but for numbers that differ in their last digits,
// for the power tables: their figures are computed in the extended type, 64
// bits natively and 113 in the module, and rounded to double at the end, so
// about one number in fifty lies on the other side of a rounding. Every
// other byte must be equal. Gives the count of numbers that differ.
const Number_pattern = /-?\d+(?:\.\d+)?(?:e[-+]?\d+)?/g;
// p values near 0 or 1 come from differences with 1, whose last bits differ
// absolutely (about 1e-16, times 100 for a percentage).
const Relative_tolerance = 1e-11;
const Absolute_tolerance = 1e-13;
function significantDigits(text) {
  return text.replace(/e.*$/i, '').replace(/[-.]/g, '').replace(/^0+/, '').replace(/0+$/, '');
}
function compareFigures(expected, actual, name) {
  const skeleton = (text) => text.replace(Number_pattern, '#');
  assert.strictEqual(skeleton(actual), skeleton(expected), name + ': the texts differ beyond their numbers');
  const a = actual.match(Number_pattern) || [];
  const e = expected.match(Number_pattern) || [];
  let differing = 0;
  e.forEach((text, i) => {
    if (text === a[i]) return;
    ++differing;
    // The module's number is still written as the native program writes
    // its own: the shortest digits that read back, in the same form.
    assert.strictEqual(significantDigits(a[i]), significantDigits(String(Number(a[i]))), `${name}: ${a[i]} is not the shortest text`);
    assert.strictEqual(a[i].includes('e'), text.includes('e'), `${name}: ${text} against ${a[i]}`);
    const [x, y] = [Number(text), Number(a[i])];
    assert.ok(Math.abs(x - y) <= Relative_tolerance * Math.max(Math.abs(x), Math.abs(y)) + Absolute_tolerance, `${name}: ${text} against ${a[i]}`);
  });
  return { numbers: e.length, differing };
}

// The table and the reports of the native program and of the module for the
// same files and options: byte for byte, or with the last digits of the
// numbers free where lastDigits says why.
function compareWithNative(module, t, name, files, args, lastDigits = null) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvern-web-'));
  try {
    module.FS.mkdirTree('/series');
    for (const [file, content] of Object.entries(files)) {
      fs.writeFileSync(path.join(dir, file), content);
      module.FS.writeFile('/series/' + file, content);
    }
    const nativeArgs = args.map((a) => a.replace(/^@/, dir + '/'));
    const moduleArgs = args.map((a) => a.replace(/^@/, '/series/'));
    const native = spawnSync(process.env.TALVERN_CLI, nativeArgs, { env: { ...process.env, LC_ALL: 'C' } });
    if (native.error) throw native.error;
    const nativeStatus = native.status;
    const nativeMessages = native.stderr.toString().replaceAll(dir + '/', '/series/');
    const outputs = args.filter((a) => a.startsWith('@out')).map((a) => a.slice(1));
    for (const file of outputs) if (module.FS.analyzePath('/series/' + file).exists) module.FS.unlink('/series/' + file);
    const run = module.runCli(moduleArgs, '.', null);
    assert.strictEqual(run.status, nativeStatus, name + ': exit status; ' + run.messages);
    assert.strictEqual(run.messages, nativeMessages, name + ': messages');
    for (const file of outputs) {
      const written = fs.existsSync(path.join(dir, file));
      assert.strictEqual(module.FS.analyzePath('/series/' + file).exists, written, `${name}: ${file} written`);
      if (!written) continue;
      const expected = fs.readFileSync(path.join(dir, file), 'latin1');
      const actual = Buffer.from(module.FS.readFile('/series/' + file)).toString('latin1');
      if (actual === expected) continue;
      assert.ok(lastDigits, `${name}: ${file} differs from the native program's`);
      const { numbers, differing } = compareFigures(expected, actual, name + ' ' + file);
      t.diagnostic(`${name}, ${file}: ${differing} of ${numbers} numbers differ in their last digits (${lastDigits})`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('case series: the tables and reports equal the native program', async (t) => {
  const module = await talvern();
  const patients = randomRows(1000, 7);
  const smaller = randomRows(200, 11);
  const controls = 'a,b\n' + Array.from({ length: 25 }, (_, i) => `${90 + ((i * 37) % 23)},${95 + ((i * 53) % 29) / 3}`).join('\n') + '\n';
  const cases = [
    ['rsdt csv with reports', ['--control', '100,15,100,15,.5,20', '--report', '@out_reports.txt', '-o', '@out_table.csv', '@patients.csv']],
    ['udt json', ['--control', '100,15,100,15,.5,20', '--test', 'udt', '--format', 'json', '-o', '@out_table.json', '@patients.csv']],
    ['raw controls', ['--controls', '@controls.csv', '--columns', 'a,b', '-o', '@out_table.csv', '@patients.csv']],
  ];
  for (const [name, args] of cases) {
    await t.test(name, (st) => compareWithNative(module, st, name, { 'patients.csv': name.startsWith('rsdt') ? patients : name === 'udt json' ? smaller : randomRows(50, 5), 'controls.csv': controls }, args));
  }
  await t.test('extras, calibrated prior', (st) =>
    compareWithNative(module, st, 'extras', { 'patients.csv': randomRows(20, 3) },
      ['--control', '100,15,100,15,.5,20', '--extras', '--draws', '2000', '--prior', 'calibrated', '-o', '@out_table.csv', '--report', '@out_reports.txt', '@patients.csv']));
});

const Examples = path.join(__dirname, '..', '..', 'examples');
const example = (name) => fs.readFileSync(path.join(Examples, name));

test('deficit: the tables equal the native program', async (t) => {
  const module = await talvern();
  const covariatePatients = example('covariate_patients.csv');
  // German Excel's controls (semicolons, decimal commas, Windows-1252) and
  // patients of the same kind with the covariate.
  const excelPatients = Buffer.from('VPNr;Gedaechtnis;Alter\r\nA;61,5;55\r\nB;70;72\r\nC;;60\r\nD;88,25;40\r\n', 'latin1');
  const cases = [
    ['norms with a covariate', { 'patients.csv': covariatePatients, 'norms.json': example('memory_naming_age_norms.json') },
      ['deficit', '--norms', '@norms.json', '--task', 'memory', '--covariates', 'age', '-o', '@out_table.csv', '@patients.csv']],
    ['raw controls, Bayesian, JSON', { 'patients.csv': excelPatients, 'controls.csv': example('kontrollen_excel.csv') },
      ['deficit', '--controls', '@controls.csv', '--task', 'Gedaechtnis', '--covariates', 'Alter', '--bayes', '--draws', '2000', '--seed', '7', '--format', 'json', '-o', '@out_table.json', '@patients.csv']],
    ['control figures, two-sided at .9', { 'patients.csv': example('patients.csv') },
      ['deficit', '--control=100,15,20', '--alternative', 'two-sided', '--level', '0.9', '-o', '@out_table.csv', '@patients.csv']],
    ['a missing column', { 'patients.csv': example('patients.csv') },
      ['deficit', '--control=100,15,20', '--task', 'memory', '-o', '@out_table.csv', '@patients.csv']],
  ];
  for (const [name, files, args] of cases) await t.test(name, (st) => compareWithNative(module, st, name, files, args));
});

test('power: the tables equal the native program', async (t) => {
  const module = await talvern();
  const cases = [
    ['td for a list of n', ['power', '--test', 'td', '--case', '70', '--mean', '100', '--sd', '15', '--n', '10,20,40', '-o', '@out_table.csv']],
    ['udt search', ['power', '--test', 'udt', '--case', '70,100', '--mean', '100,100', '--sd', '15,15', '--r', '.5', '--power', '.8', '--format', 'json', '-o', '@out_table.json']],
    ['td search out of reach', ['power', '--test', 'td', '--case=-2', '--power', '.8', '-o', '@out_table.csv']],
    ['rsdt simulated', ['power', '--test', 'rsdt', '--case=-2,0', '--r', '.5', '--n', '8:24:8', '--simulations', '300', '--seed', '42', '--threads', '1', '-o', '@out_table.csv']],
    ['btd simulated', ['power', '--test', 'btd', '--case', '70', '--mean', '100', '--sd', '15', '--n', '20', '--simulations', '200', '--draws', '200', '--threads', '1', '-o', '@out_table.csv']],
    ['bsdt simulated', ['power', '--test', 'bsdt', '--case=-2,0', '--r', '.3', '--n', '12', '--simulations', '100', '--draws', '200', '--threads', '1', '-o', '@out_table.csv']],
    ['btd-cov simulated', ['power', '--test', 'btd-cov', '--case', '70', '--mean', '100', '--sd', '15', '--covariate', '12,3', '--covariate-r', '.6', '--case-covariate', '12', '--n', '10', '--simulations', '100', '--draws', '200', '--threads', '1', '-o', '@out_table.csv']],
    ['a usage error', ['power', '--test', 'td', '--case', '70', '--n', '10', '--threads', '1', '-o', '@out_table.csv']],
  ];
  for (const [name, args] of cases) await t.test(name, (st) => compareWithNative(module, st, name, {}, args, 'rounded from the extended type'));
});
