// The page's speed against the native programs, by hand (not a test):
//   node web/bench/speed.js build/web/wasm/talvern_module.js build/cli/talvern-cli [ROWS]
// Prints the worked example's analysis in the module (median of 50 runs,
// after warming up), and two case series of ROWS rows (default 10,000) in the
// module (on one thread, as in the page's worker) and in the native
// talvern-cli on one thread and on the machine's cores, with the rows per
// second of each: scores as a clinic writes them (one decimal, most near the
// controls, so that many repeat and their figures come from the per-score
// cache), and the worst case of scores with up to three decimals spread
// widely, nearly all distinct. The native single analysis is measured by
// build/bench/analysis_bench (BM_Whole_analysis_worked_example_each_time_new).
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
  // The confidence limits are kept per score, so a repeated run would time
  // the kept figures: each run moves the patient's scores by a thousandth
  // (60.001 and 99.999, 60.002 and 99.998, ...), which changes no step of
  // the work.
  const request = { comments: '', extras: false, holdsText: false, separator: '.' };
  let run = 0;
  const fields = () => {
    const step = ++run / 1000;
    return ['100', '15', '100', '15', '0.5', '20', (60 + step).toFixed(3), (100 - step).toFixed(3)];
  };
  for (const test of [1, 2]) {
    for (let i = 0; i < 5; ++i) module.runWorksheet({ ...request, fields: fields(), test });
    const times = [];
    for (let i = 0; i < 50; ++i) {
      const next = { ...request, fields: fields(), test };
      const started = performance.now();
      module.runWorksheet(next);
      times.push(performance.now() - started);
    }
    console.log(`worked example, test ${test}, module: ${median(times).toFixed(2)} ms`);
  }

  for (const [kind, rows] of [['clinic-like scores', clinicRows(rowCount)], ['distinct scores', randomRows(rowCount, 7)]])
    timeSeries(module, kind, rows);
});

// Scores with one decimal around the controls' mean of 100 (SD 15), one
// patient in five 2 to 4 SD low on one task, from a fixed seed.
function clinicRows(n) {
  let state = 20261217;
  const uniform = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return (state + 0.5) / 4294967296;
  };
  const normal = () => Math.sqrt(-2 * Math.log(uniform())) * Math.cos(2 * Math.PI * uniform());
  const lines = ['id,x,y'];
  for (let i = 0; i < n; ++i) {
    let x = 100 + 15 * normal();
    let y = 100 + 15 * normal();
    if (i % 5 === 0) {
      const deficit = 30 + 30 * uniform();
      if (i % 10 === 0) x -= deficit; else y -= deficit;
    }
    lines.push(`P${i + 1},${x.toFixed(1)},${y.toFixed(1)}`);
  }
  return lines.join('\n') + '\n';
}

function timeSeries(module, kind, rows) {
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
    console.log(`${rowCount}-row case series, ${kind}, ${name}: ${seconds.toFixed(2)} s (${(rowCount / seconds).toFixed(0)} rows/s)`);
}
