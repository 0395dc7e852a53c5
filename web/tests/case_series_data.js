// A patients file of n rows for the case-series tests: ids, scores with up
// to three decimals spread widely around the controls' mean of 100, a few
// rows that fail (an empty or non-numeric cell), from a fixed seed.
'use strict';

function randomRows(n, seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 4294967296;
  };
  const score = () => (40 + next() * 120).toFixed(Math.floor(next() * 4));
  const lines = ['id,x,y'];
  for (let i = 1; i <= n; ++i) {
    const x = i % 97 === 0 ? '' : score();
    const y = i % 89 === 0 ? 'n/a' : score();
    lines.push(`P${i},${x},${y}`);
  }
  return lines.join('\r\n') + '\r\n';
}

module.exports = { randomRows };
