// The page's speed against the native programs, by hand (not a test):
//   node web/bench/speed.js build/web/wasm/talvern_module.js build/cli/talvern-cli [ROWS]
// Prints the worked example's analysis in the module (median of 50 runs,
// after warming up), and a case series of ROWS rows (default 10,000) in the
// module (on one thread, as in the page's worker) and in the native
// talvern-cli on one thread and on the machine's cores, with the rows per
// second of each. The native single analysis is measured by
// build/bench/analysis_bench (BM_Whole_analysis_worked_example).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { randomRows } = require('../tests/case_series_data.js');

const [moduleFile, cli] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const rowCount = Number(process.argv[4] ?? 10000);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

require(moduleFile)().then((module) => {
  const request = { fields: ['100', '15', '100', '15', '0.5', '20', '60', '100'], comments: '', extras: false, holdsText: false, separator: '.' };
  for (const test of [1, 2]) {
    for (let i = 0; i < 5; ++i) module.runWorksheet({ ...request, test });
    const times = [];
    for (let i = 0; i < 50; ++i) {
      const started = performance.now();
      module.runWorksheet({ ...request, test });
      times.push(performance.now() - started);
    }
    console.log(`worked example, test ${test}, module: ${median(times).toFixed(2)} ms`);
  }

  const rows = randomRows(rowCount, 7);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'talvern-speed-'));
  fs.writeFileSync(path.join(dir, 'patients.csv'), rows);
  module.FS.mkdirTree('/series');
  module.FS.writeFile('/series/patients.csv', rows);
  const control = ['--control', '100,15,100,15,.5,20'];
  let started = performance.now();
  module.runCli([...control, '--threads', '1', '-o', '/series/table.csv', '/series/patients.csv'], '.', null);
  const timings = [['module, one thread', (performance.now() - started) / 1000]];
  for (const [name, threads] of [['native, one thread', ['--threads', '1']], ['native, all cores', []]]) {
    started = performance.now();
    try {
      execFileSync(cli, [...control, ...threads, '-o', path.join(dir, 'table.csv'), path.join(dir, 'patients.csv')], { stdio: 'pipe' });
    } catch (e) {
      if (e.status !== 2) throw e;
    }
    timings.push([name, (performance.now() - started) / 1000]);
  }
  fs.rmSync(dir, { recursive: true, force: true });
  for (const [name, seconds] of timings)
    console.log(`${rowCount}-row case series, ${name}: ${seconds.toFixed(2)} s (${(rowCount / seconds).toFixed(0)} rows/s)`);
});
