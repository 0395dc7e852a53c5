// The picture beside each report, drawn as SVG from the run's figures: for
// X and Y the controls' distribution (standard normal in z units) with the
// patient's score marked, the controls below it shaded and the 95% interval
// of that percentage as a band under the axis; and the patient's
// standardized discrepancy against the controls' distribution of
// discrepancies, the controls with a larger discrepancy shaded. Grey scale
// only, with patterns instead of colours, and every figure also as text.
'use strict';

const Picture = (() => {
  const svgNS = 'http://www.w3.org/2000/svg';
  const Panel_width = 300;
  const Panel_height = 130;
  const Plot_left = 10;
  const Plot_width = 280;
  const Axis_y = 100;
  const Curve_height = 80;

  // The z range of a panel: -4 to 4, widened to show a patient beyond it.
  function zRange(z) {
    const reach = Math.min(Math.max(4, Math.ceil(Math.abs(z) + 0.5)), 12);
    return [-reach, reach];
  }
  function xOf(z, range) {
    return Plot_left + ((z - range[0]) / (range[1] - range[0])) * Plot_width;
  }
  function density(z) {
    return Math.exp(-0.5 * z * z);
  }
  function yOf(z) {
    return Axis_y - Curve_height * density(z);
  }

  // The z below which a fraction p of a standard normal lies, by a rational
  // approximation (relative error about 1e-9, plenty for a drawing).
  function normalQuantile(p) {
    if (p <= 0) return -Infinity;
    if (p >= 1) return Infinity;
    const a = [-3.969683028665376e1, 2.209460984245205e2, -2.759285104469687e2, 1.38357751867269e2, -3.066479806614716e1, 2.506628277459239];
    const b = [-5.447609879822406e1, 1.615858368580409e2, -1.556989798598866e2, 6.680131188771972e1, -1.328068155288572e1];
    const c = [-7.784894002430293e-3, -3.223964580411365e-1, -2.400758277161838, -2.549732539343734, 4.374664141464968, 2.938163982698783];
    const d = [7.784695709041462e-3, 3.224671290700398e-1, 2.445134137142996, 3.754408661907416];
    const low = 0.02425;
    if (p < low) {
      const q = Math.sqrt(-2 * Math.log(p));
      return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) / ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    }
    if (p > 1 - low) return -normalQuantile(1 - p);
    const q = p - 0.5;
    const r = q * q;
    return ((((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q) / (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  }

  function element(name, attributes, text) {
    const node = document.createElementNS(svgNS, name);
    for (const [key, value] of Object.entries(attributes || {})) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function curvePath(from, to, range, closed) {
    const steps = 80;
    let path = '';
    for (let i = 0; i <= steps; ++i) {
      const z = from + ((to - from) * i) / steps;
      path += (i === 0 ? (closed ? `M${xOf(from, range).toFixed(2)},${Axis_y} L` : 'M') : ' L') + `${xOf(z, range).toFixed(2)},${yOf(z).toFixed(2)}`;
    }
    if (closed) path += ` L${xOf(to, range).toFixed(2)},${Axis_y} Z`;
    return path;
  }

  function number(value, digits, separator) {
    return value.toFixed(digits).replace('.', separator);
  }

  // One panel: title, curve, shaded tail, interval band, patient marker.
  function panel(shown, top, separator) {
    const group = element('g', { transform: `translate(0,${top})`, class: 'panel', 'data-panel': shown.name });
    const range = zRange(shown.z);
    group.setAttribute('data-zmin', range[0]);
    group.setAttribute('data-zmax', range[1]);
    group.appendChild(element('text', { x: Plot_left, y: 12, 'font-size': 11, 'font-weight': 'bold' }, shown.title));
    const clamp = (z) => Math.min(Math.max(z, range[0]), range[1]);
    const z = clamp(shown.z);
    const [from, to] = shown.shadeAbove ? [z, range[1]] : [range[0], z];
    if (to > from) group.appendChild(element('path', { d: curvePath(from, to, range, true), fill: `url(#${shown.hatch})`, stroke: 'none', class: 'shaded' }));
    group.appendChild(element('path', { d: curvePath(range[0], range[1], range, false), fill: 'none', stroke: '#000', 'stroke-width': 1.2 }));
    group.appendChild(element('line', { x1: Plot_left, x2: Plot_left + Plot_width, y1: Axis_y, y2: Axis_y, stroke: '#000' }));
    for (let tick = Math.ceil(range[0]); tick <= range[1]; tick += range[1] > 6 ? 2 : 1) {
      const x = xOf(tick, range);
      group.appendChild(element('line', { x1: x, x2: x, y1: Axis_y, y2: Axis_y + 3, stroke: '#000' }));
      group.appendChild(element('text', { x, y: Axis_y + 12, 'font-size': 8, 'text-anchor': 'middle' }, String(tick).replace('-', '−')));
    }
    if (shown.band) {
      const lo = clamp(normalQuantile(shown.band[0] / 100));
      const hi = clamp(normalQuantile(shown.band[1] / 100));
      group.appendChild(element('rect', { x: xOf(lo, range), y: Axis_y + 15, width: Math.max(xOf(hi, range) - xOf(lo, range), 1), height: 5, fill: '#777', class: 'interval' }));
    }
    const x = xOf(z, range);
    const marker = element('line', { x1: x, x2: x, y1: 16, y2: Axis_y + 22, stroke: '#000', 'stroke-width': 2.5, 'stroke-dasharray': '5,2', class: 'patient', 'data-z': shown.z });
    group.appendChild(marker);
    const anchor = x > Plot_left + Plot_width / 2 ? 'end' : 'start';
    group.appendChild(element('text', { x: anchor === 'end' ? x - 4 : x + 4, y: 26, 'font-size': 9, 'text-anchor': anchor }, `Patient: z = ${number(shown.z, 2, separator).replace('-', '−')}`));
    group.appendChild(element('text', { x: Plot_left + Plot_width, y: 12, 'font-size': 9, 'text-anchor': 'end' }, shown.label));
    return group;
  }

  // The picture for figures (see runWorksheet), as a <figure> with the SVG
  // and a caption; separator is the decimal separator of the texts.
  function draw(figures, separator) {
    const pct = (value) => number(value, 2, separator) + ' %';
    const dx = figures.deficitX;
    const dy = figures.deficitY;
    const diff = figures.difference;
    const r = figures.inputs.r;
    const zdcc = (figures.zX - figures.zY) / Math.sqrt(2 - 2 * r);
    const specs = [
      { name: 'x', title: 'Test X: Kontrollgruppe', z: figures.zX, band: [dx.limits.lower, dx.limits.upper], label: `unter dem Patienten: ${pct(dx.estimate)}` },
      { name: 'y', title: 'Test Y: Kontrollgruppe', z: figures.zY, band: [dy.limits.lower, dy.limits.upper], label: `unter dem Patienten: ${pct(dy.estimate)}` },
      {
        name: 'difference',
        title: 'Diskrepanz X − Y',
        z: zdcc,
        shadeAbove: zdcc >= 0,
        band: diff.limits ? (zdcc >= 0 ? [100 - diff.limits.upper, 100 - diff.limits.lower] : [diff.limits.lower, diff.limits.upper]) : null,
        label: `mit größerer Diskrepanz: ${pct(diff.estimate)}`,
      },
    ];
    const id = 'talvern-picture-' + (++draw.count);
    const svg = element('svg', { viewBox: `0 0 ${Panel_width} ${Panel_height * specs.length}`, role: 'img', 'aria-labelledby': `${id}-title ${id}-desc`, class: 'picture' });
    const text = [
      `Test X: Patient z = ${number(figures.zX, 3, separator)}; ${pct(dx.estimate)} der Kontrollgruppe darunter (95% CI ${pct(dx.limits.lower)} bis ${pct(dx.limits.upper)}).`,
      `Test Y: Patient z = ${number(figures.zY, 3, separator)}; ${pct(dy.estimate)} der Kontrollgruppe darunter (95% CI ${pct(dy.limits.lower)} bis ${pct(dy.limits.upper)}).`,
      `Diskrepanz: standardisiert ${number(zdcc, 3, separator)}; ${pct(diff.estimate)} der Kontrollgruppe mit größerer Diskrepanz` +
        (diff.limits ? ` (95% CI ${pct(diff.limits.lower)} bis ${pct(diff.limits.upper)}).` : '.'),
    ];
    svg.appendChild(element('title', { id: `${id}-title` }, 'Verteilungen der Kontrollgruppe mit den Werten des Patienten'));
    svg.appendChild(element('desc', { id: `${id}-desc` }, text.join(' ')));
    const defs = element('defs');
    const hatch = element('pattern', { id: `${id}-hatch`, width: 4, height: 4, patternUnits: 'userSpaceOnUse', patternTransform: 'rotate(45)' });
    hatch.appendChild(element('rect', { width: 4, height: 4, fill: '#ddd' }));
    hatch.appendChild(element('line', { x1: 0, y1: 0, x2: 0, y2: 4, stroke: '#666', 'stroke-width': 1.2 }));
    defs.appendChild(hatch);
    svg.appendChild(defs);
    specs.forEach((shown, i) => svg.appendChild(panel({ ...shown, hatch: `${id}-hatch` }, i * Panel_height, separator)));
    const figure = document.createElement('figure');
    figure.appendChild(svg);
    const caption = document.createElement('figcaption');
    caption.textContent = 'Schraffiert: Anteil der Kontrollgruppe unter dem Patienten (bei der Diskrepanz: mit größerer Diskrepanz); grauer Balken: 95%-Intervall dieses Anteils; gestrichelt: der Patient. ' + text.join(' ');
    figure.appendChild(caption);
    return figure;
  }
  draw.count = 0;

  return { draw, xOf, zRange, normalQuantile };
})();
