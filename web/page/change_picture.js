// The picture of change over time, drawn as SVG in the style of the
// reports' pictures (picture.js): the retest against the baseline, the
// controls' regression line with its prediction band at the form's level as
// a light area, the controls themselves as grey dots where their raw scores
// are known, and the patients as black squares. Black, white and greys only;
// every figure is also given as text (the SVG's title and description).
'use strict';

const Change_picture = (() => {
  const svgNS = 'http://www.w3.org/2000/svg';
  const Width = 800;
  const Height = 520;
  const Plot = { left: 70, top: 40, right: 780, bottom: 460 };
  const Font_family = '"Liberation Sans", Arial, Helvetica, sans-serif';
  const Band_grey = 'rgb(215,215,215)';
  const Dot_grey = 'rgb(130,130,130)';
  // Patients beyond this many are not drawn one by one: the picture would
  // be a blot, and the table names them all.
  const Most_patients = 500;

  const Texts = {
    title: 'Retest gegen Test: Regression der Kontrollgruppe mit Vorhersageband und Patient',
    xAxis: 'Test (t1)',
    yAxis: 'Retest (t2)',
    legend: ['Regressionsgerade der Kontrollgruppe', 'Vorhersageband', 'Kontrollperson', 'Patient'],
    describe: (slope, intercept, patients) => `Regressionsgerade: t2 = ${intercept} + ${slope} · t1. ${patients}`,
    patient: (id, x, y, predicted) => `Patient ${id}: t1 = ${x}, t2 = ${y}, vorhergesagt ${predicted}.`,
  };

  function element(name, attributes, text) {
    const made = document.createElementNS(svgNS, name);
    for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
    if (text !== undefined) made.textContent = text;
    return made;
  }

  // An axis over the values, with a little room on both sides.
  function scale(values, from, to) {
    const finite = values.filter(Number.isFinite);
    let lowest = Math.min(...finite);
    let highest = Math.max(...finite);
    if (!(highest > lowest)) [lowest, highest] = [lowest - 1, highest + 1];
    const room = (highest - lowest) * 0.04;
    lowest -= room;
    highest += room;
    return { lowest, highest, at: (value) => from + ((value - lowest) / (highest - lowest)) * (to - from) };
  }

  function ticks(axis) {
    const step = Picture.tickStep(axis.highest - axis.lowest);
    const list = [];
    for (let value = Math.ceil(axis.lowest / step) * step; value <= axis.highest; value += step) list.push(Math.round(value / step) * step);
    return list;
  }

  const number = (value, digits, separator) => (Number.isFinite(value) ? value.toFixed(digits).replace('.', separator) : '–');

  function axes(svg, x, y, separator) {
    svg.append(element('rect', { x: Plot.left, y: Plot.top, width: Plot.right - Plot.left, height: Plot.bottom - Plot.top, fill: 'none', stroke: '#000' }));
    const digits = (axis) => Math.max(0, -Math.floor(Math.log10(Picture.tickStep(axis.highest - axis.lowest))));
    for (const value of ticks(x)) {
      const at = x.at(value);
      svg.append(element('line', { x1: at, x2: at, y1: Plot.bottom, y2: Plot.bottom + 5, stroke: '#000' }));
      svg.append(element('text', { x: at, y: Plot.bottom + 19, 'text-anchor': 'middle', 'font-size': 12 }, number(value, digits(x), separator)));
    }
    for (const value of ticks(y)) {
      const at = y.at(value);
      svg.append(element('line', { x1: Plot.left - 5, x2: Plot.left, y1: at, y2: at, stroke: '#000' }));
      svg.append(element('text', { x: Plot.left - 8, y: at + 4, 'text-anchor': 'end', 'font-size': 12 }, number(value, digits(y), separator)));
    }
    svg.append(element('text', { x: (Plot.left + Plot.right) / 2, y: Plot.bottom + 40, 'text-anchor': 'middle', 'font-size': 13 }, Texts.xAxis));
    svg.append(element('text', { x: 18, y: (Plot.top + Plot.bottom) / 2, 'text-anchor': 'middle', 'font-size': 13, transform: `rotate(-90 18 ${(Plot.top + Plot.bottom) / 2})` }, Texts.yAxis));
  }

  function legend(svg) {
    const y = 20;
    let x = Plot.left;
    const marks = [
      () => element('line', { x1: x, x2: x + 24, y1: y - 4, y2: y - 4, stroke: '#000', 'stroke-width': 2 }),
      () => element('rect', { x, y: y - 10, width: 24, height: 12, fill: Band_grey }),
      () => element('circle', { cx: x + 12, cy: y - 4, r: 3, fill: Dot_grey }),
      () => element('rect', { x: x + 8, y: y - 8, width: 8, height: 8, fill: '#000' }),
    ];
    Texts.legend.forEach((text, k) => {
      svg.append(marks[k](), element('text', { x: x + 30, y, 'font-size': 12 }, text));
      x += 50 + text.length * 6.2;
    });
  }

  // answer: the module's changeRows answer (controls, band, rows).
  function draw(answer, separator) {
    const { band, controls } = answer;
    const patients = answer.rows.filter((row) => row.exact).slice(0, Most_patients);
    const x = scale([...band.x, ...controls.baseline], Plot.left, Plot.right);
    const y = scale([...band.lower, ...band.upper, ...controls.retest, ...patients.map((p) => p.retest)], Plot.bottom, Plot.top);
    const id = 'change-picture-' + ++draw.count;
    const svg = element('svg', { viewBox: `0 0 ${Width} ${Height}`, role: 'img', 'aria-labelledby': `${id}-title ${id}-desc`, class: 'picture', 'font-family': Font_family });
    const first = patients[0]?.exact;
    const described = patients.slice(0, 10).map((p) => Texts.patient(p.id, number(p.baseline, 2, separator), number(p.retest, 2, separator), number(p.exact.predicted, 2, separator))).join(' ');
    svg.append(element('title', { id: `${id}-title` }, Texts.title));
    svg.append(element('desc', { id: `${id}-desc` }, first ? Texts.describe(number(first.slope, 3, separator), number(first.intercept, 3, separator), described) : ''));
    svg.append(element('rect', { x: 0, y: 0, width: Width, height: Height, fill: '#fff' }));
    const clip = element('clipPath', { id: `${id}-clip` });
    clip.append(element('rect', { x: Plot.left, y: Plot.top, width: Plot.right - Plot.left, height: Plot.bottom - Plot.top }));
    svg.append(clip);
    const inside = element('g', { 'clip-path': `url(#${id}-clip)` });
    const upper = band.x.map((value, k) => `${x.at(value)},${y.at(band.upper[k])}`);
    const lower = band.x.map((value, k) => `${x.at(value)},${y.at(band.lower[k])}`).reverse();
    inside.append(element('polygon', { points: [...upper, ...lower].join(' '), fill: Band_grey, class: 'band' }));
    controls.baseline.forEach((value, k) => inside.append(element('circle', { cx: x.at(value), cy: y.at(controls.retest[k]), r: 2.5, fill: Dot_grey, class: 'control' })));
    const last = band.x.length - 1;
    inside.append(element('line', { x1: x.at(band.x[0]), y1: y.at(band.fit[0]), x2: x.at(band.x[last]), y2: y.at(band.fit[last]), stroke: '#000', 'stroke-width': 2, class: 'fit' }));
    for (const p of patients) inside.append(element('rect', { x: x.at(p.baseline) - 4, y: y.at(p.retest) - 4, width: 8, height: 8, fill: '#000', class: 'patient' }, ''));
    svg.append(inside);
    axes(svg, x, y, separator);
    legend(svg);
    const figure = document.createElement('figure');
    figure.className = 'change-picture';
    figure.append(svg);
    return figure;
  }
  draw.count = 0;

  return { draw };
})();
