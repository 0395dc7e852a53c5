// The picture beside each report, drawn as SVG from the run's figures as
// the desktop draws it (docs/picture.md): on a canvas of 800 x 560 units a
// caption with the report's number and notes, then for X and for Y the
// controls' normal curve in the test's own units with their mean, the 95%
// interval of the percentage below the patient as a light area under the
// curve and a grey bar under the axis, and the patient's line; the same for
// the patient's discrepancy against the controls' discrepancies; and a
// legend. Black, white and greys only; every figure is also given as text
// (the SVG's title and description).
'use strict';

const Picture = (() => {
  const svgNS = 'http://www.w3.org/2000/svg';
  const Canvas_width = 800;
  const Canvas_height = 560;
  const Margin = 12;
  const Caption_height = 34;
  const Panel_gap = 14;
  // Room in each panel above the plot (title, summary) and below it (the
  // interval bar, tick labels, axis label).
  const Panel_top = 52;
  const Panel_bottom = 50;
  const Plot_side = 16;
  // The curve's peak reaches this share of the plot's height.
  const Curve_peak = 0.8;
  const Bar_height = 7;
  // Axes span the controls' mean +- 4 standard deviations, widened to show
  // the patient with half a standard deviation to spare.
  const Axis_half_width = 4;
  const Patient_room = 0.5;
  // Beyond this many standard deviates the limits of a percentage are not
  // searched (they print as 0 or 100 there).
  const Settled_tail = 6.5;
  const Font_size = 12;
  const Small_size = 11;
  const Caption_size = 15;
  const Font_family = '"Liberation Sans", Arial, Helvetica, sans-serif';
  const Band_grey = 'rgb(150,150,150)';
  const Light_grey = 'rgb(215,215,215)';
  const Mean_grey = 'rgb(110,110,110)';

  // 1, 2 or 5 times a power of ten, giving about six ticks over span.
  function tickStep(span) {
    const raw = span / 6;
    const magnitude = Math.pow(10, Math.floor(Math.log10(raw)));
    const scaled = raw / magnitude;
    return (scaled < 1.5 ? 1 : scaled < 3 ? 2 : scaled < 7 ? 5 : 10) * magnitude;
  }

  function axisFor(centre, spread, patient, plot) {
    const width = spread > 0 && Number.isFinite(spread) ? spread : Math.max(Math.abs(patient - centre), 1);
    return {
      lowest: Math.min(centre - Axis_half_width * width, patient - Patient_room * width),
      highest: Math.max(centre + Axis_half_width * width, patient + Patient_room * width),
      left: plot.left,
      right: plot.left + plot.width,
    };
  }

  function position(axis, value) {
    return axis.left + ((value - axis.lowest) / (axis.highest - axis.lowest)) * (axis.right - axis.left);
  }

  // The interval of a percentage as values on the axis, clipped to it, as
  // the desktop places it: the limits' noncentrality parameters (delta)
  // divided by sqrt(n) are standard scores z, placed at centre + spread * z.
  // A limit that was not searched (null: it lies beyond the cut-off at 6.5
  // standard deviates on the patient's side) lies at the cut-off when it is
  // the inner one and off the axis's end when it is the outer one. below:
  // the scores are those of a value below the centre, so that the lower
  // limit is the outer one. mirrored: the scores are turned to the other
  // side of the centre (the discrepancy of a patient above 0).
  function bandOf(noncentrality, n, centre, spread, below, mirrored, axis) {
    const rootN = Math.sqrt(n);
    const side = below ? -1 : 1;
    const place = (delta, outer) => {
      if (delta !== null && Number.isFinite(delta)) return delta / rootN;
      return side * (outer ? Infinity : Settled_tail);
    };
    let lower = place(noncentrality.lower, below);
    let upper = place(noncentrality.upper, !below);
    if (mirrored) [lower, upper] = [-upper, -lower];
    const onAxis = (z) => Math.min(Math.max(Number.isFinite(z) ? centre + spread * z : z, axis.lowest), axis.highest);
    return { lower: onAxis(lower), upper: onAxis(upper) };
  }

  // Text widths for wrapping and cutting, measured with the page's fonts
  // where a canvas is at hand, else estimated.
  const measure = (() => {
    let context = null;
    try {
      context = document.createElement('canvas').getContext('2d');
    } catch (e) {
      context = null;
    }
    return (text, size, bold) => {
      if (context) {
        context.font = `${bold ? 'bold ' : ''}${size}px ${Font_family}`;
        return context.measureText(text).width;
      }
      return text.length * size * (bold ? 0.58 : 0.53);
    };
  })();

  function wrapLines(text, width, size, most) {
    const words = text.split(' ');
    const lines = [];
    let line = '';
    for (const word of words) {
      const tried = line === '' ? word : line + ' ' + word;
      if (line !== '' && measure(tried, size, false) > width) {
        lines.push(line);
        line = word;
      } else {
        line = tried;
      }
    }
    if (line !== '') lines.push(line);
    return lines.slice(0, most);
  }

  function elided(text, width, size, bold) {
    if (measure(text, size, bold) <= width) return text;
    let kept = text;
    while (kept.length > 0 && measure(kept + '…', size, bold) > width) kept = kept.slice(0, -1);
    return kept + '…';
  }

  function element(name, attributes, text) {
    const node = document.createElementNS(svgNS, name);
    for (const [key, value] of Object.entries(attributes || {})) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
  }

  const fix = (value) => Number(value.toFixed(3));

  function number(value, digits, separator) {
    return value.toFixed(digits).replace('.', separator);
  }

  // The three panels' figures, as the desktop lays them out.
  function panels(figures, separator) {
    const input = figures.inputs;
    const pct = (value) => number(value, 2, separator) + ' %';
    const width = (Canvas_width - 2 * Margin - Panel_gap) / 2;
    const height = (Canvas_height - Margin - Caption_height - Margin - Panel_gap) / 2;
    const top = Margin + Caption_height;
    const frames = [
      { left: Margin, top },
      { left: Margin + width + Panel_gap, top },
      { left: Margin, top: top + height + Panel_gap },
    ];
    const plotOf = (frame) => ({
      left: frame.left + Plot_side,
      top: frame.top + Panel_top,
      width: width - 2 * Plot_side,
      height: height - Panel_top - Panel_bottom,
    });
    const score = (name, test, mean, sd, patient, deficit, frame) => {
      const plot = plotOf(frame);
      const axis = axisFor(mean, sd, patient, plot);
      return {
        name,
        title: `Test ${test}: Kontrollen und Patient`,
        axisLabel: `Punktwert ${test}`,
        summary: `Patient ${number(patient, 2, separator)}; Kontrollen darunter ${pct(deficit.estimate)} (95 %: ${pct(deficit.limits.lower)} bis ${pct(deficit.limits.upper)})`,
        plot,
        axis,
        centre: mean,
        spread: sd,
        patient,
        band: bandOf(deficit.noncentrality, input.n, mean, sd, patient < mean, false, axis),
      };
    };
    const difference = figures.difference;
    const discrepancy = (() => {
      const plot = plotOf(frames[2]);
      let shown;
      if (difference.test === 'udt') {
        const V = input.sX * input.sX + input.sY * input.sY - 2 * input.sX * input.sY * input.r;
        const D = input.x - input.mX - (input.y - input.mY);
        const spread = V > 0 ? Math.sqrt(V) : 0;
        const axis = axisFor(0, spread, D, plot);
        shown = {
          title: 'Diskrepanz X − Y (in Punkten)',
          axisLabel: 'Abweichung vom Mittelwert auf X minus auf Y',
          spread,
          patient: D,
          axis,
          band: difference.noncentrality && spread > 0 ? bandOf(difference.noncentrality, input.n, 0, spread, true, D > 0, axis) : null,
          interval: difference.limits ? ` (95 %: ${pct(difference.limits.lower)} bis ${pct(difference.limits.upper)})` : '',
        };
      } else {
        const spread = input.r < 1 ? Math.sqrt(2 - 2 * input.r) : 0;
        const patient = figures.zX - figures.zY;
        shown = {
          title: 'Diskrepanz zX − zY (in Standardwerten)',
          axisLabel: 'z-Wert X minus z-Wert Y',
          spread,
          patient,
          axis: axisFor(0, spread, patient, plot),
          band: null,
          interval: '',
        };
      }
      return {
        ...shown,
        name: 'difference',
        plot,
        centre: 0,
        summary: `Patient ${number(shown.patient, 2, separator)}; Kontrollen mit größerer Diskrepanz ${pct(difference.estimate)}${shown.interval}`,
      };
    })();
    return {
      width,
      height,
      legend: { left: Margin + width + Panel_gap, top: top + height + Panel_gap, width, height },
      panels: [
        score('x', 'X', input.mX, input.sX, input.x, figures.deficitX, frames[0]),
        score('y', 'Y', input.mY, input.sY, input.y, figures.deficitY, frames[1]),
        discrepancy,
      ],
    };
  }

  // One panel: title and summary, the interval's area and bar, the mean, the
  // curve, the axis with its ticks and label, the patient's line.
  function drawPanel(shown, separator) {
    const { plot, axis } = shown;
    const base = plot.top + plot.height;
    const group = element('g', {
      class: 'panel',
      'data-panel': shown.name,
      'data-lowest': axis.lowest,
      'data-highest': axis.highest,
      'data-left': axis.left,
      'data-right': axis.right,
      'data-centre': shown.centre,
      'data-spread': shown.spread,
    });
    const textLeft = plot.left - Plot_side / 2;
    group.appendChild(element('text', { x: textLeft, y: fix(plot.top - Panel_top + 13), 'font-size': Font_size, 'font-weight': 'bold', class: 'title' }, shown.title));
    wrapLines(shown.summary, plot.width + Plot_side, Small_size, 2).forEach((line, i) =>
      group.appendChild(element('text', { x: textLeft, y: fix(plot.top - Panel_top + 18 + 10 + 13 * i), 'font-size': Small_size, class: 'summary' }, line)),
    );

    const hasCurve = shown.spread > 0 && Number.isFinite(shown.spread);
    const heightAt = (value) => {
      const z = (value - shown.centre) / shown.spread;
      return Curve_peak * plot.height * Math.exp((-z * z) / 2);
    };
    const valueAt = (x) => axis.lowest + ((x - axis.left) / (axis.right - axis.left)) * (axis.highest - axis.lowest);
    const curvePoints = (from, to) => {
      const steps = Math.max(2, Math.ceil(to - from));
      const points = [];
      for (let i = 0; i <= steps; ++i) {
        const x = from + ((to - from) * i) / steps;
        points.push(`${fix(x)},${fix(base - heightAt(valueAt(x)))}`);
      }
      return points;
    };

    if (shown.band) {
      const from = position(axis, shown.band.lower);
      const to = position(axis, shown.band.upper);
      if (hasCurve && to > from)
        group.appendChild(element('path', { d: `M${fix(from)},${fix(base)} L${curvePoints(from, to).join(' L')} L${fix(to)},${fix(base)} Z`, fill: Light_grey, stroke: 'none', class: 'interval-area' }));
      group.appendChild(element('rect', {
        x: fix(from), y: fix(base + 1), width: fix(Math.max(to - from, 1)), height: Bar_height, fill: Band_grey, class: 'interval',
        'data-lower': shown.band.lower, 'data-upper': shown.band.upper,
      }));
    }

    if (hasCurve) {
      const meanX = fix(position(axis, shown.centre));
      group.appendChild(element('line', { x1: meanX, x2: meanX, y1: fix(base), y2: fix(base - Curve_peak * plot.height), stroke: Mean_grey, 'stroke-width': 1, 'stroke-dasharray': '4,2', class: 'mean' }));
      group.appendChild(element('path', { d: 'M' + curvePoints(plot.left, plot.left + plot.width).join(' L'), fill: 'none', stroke: '#000', 'stroke-width': 2, 'stroke-linejoin': 'round', class: 'curve' }));
    }

    group.appendChild(element('line', { x1: fix(plot.left), x2: fix(plot.left + plot.width), y1: fix(base), y2: fix(base), stroke: '#000', 'stroke-width': 1, class: 'axis' }));
    const step = tickStep(axis.highest - axis.lowest);
    const decimals = Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
    for (let k = Math.ceil(axis.lowest / step); k * step <= axis.highest + step * 1e-9; ++k) {
      const tick = k * step;
      const x = fix(position(axis, tick));
      group.appendChild(element('line', { x1: x, x2: x, y1: fix(base + Bar_height + 1), y2: fix(base + Bar_height + 5), stroke: '#000', 'stroke-width': 1, class: 'tick' }));
      group.appendChild(element('text', { x, y: fix(base + Bar_height + 6 + 10), 'font-size': Small_size, 'text-anchor': 'middle', class: 'tick-label' },
        number(Math.abs(tick) < step * 1e-9 ? 0 : tick, decimals, separator)));
    }
    group.appendChild(element('text', { x: fix(plot.left + plot.width / 2), y: fix(base + Bar_height + 22 + 10), 'font-size': Small_size, 'text-anchor': 'middle', class: 'axis-label' }, shown.axisLabel));

    const patientX = position(axis, shown.patient);
    group.appendChild(element('line', {
      x1: patientX, x2: patientX, y1: fix(base), y2: fix(plot.top), stroke: '#000', 'stroke-width': 3, 'stroke-linecap': 'butt', class: 'patient',
      'data-value': shown.patient,
    }));
    const labelWidth = measure('Patient', Font_size, false) + 4;
    const labelLeft = patientX + labelWidth + 4 > plot.left + plot.width;
    group.appendChild(element('text', { x: fix(labelLeft ? patientX - labelWidth - 4 : patientX + 4), y: fix(plot.top + 0.12 * plot.height + 12), 'font-size': Font_size, class: 'patient-label' }, 'Patient'));
    return group;
  }

  function drawLegend(box) {
    const group = element('g', { class: 'legend' });
    const line = 16;
    let y = box.top + 4;
    group.appendChild(element('text', { x: box.left + 4, y: y + 11, 'font-size': Font_size, 'font-weight': 'bold' }, 'Legende'));
    y += line + 4;
    const sample = (key, text) => {
      const mid = y + line / 2;
      group.appendChild(key(box.left + 4, box.left + 38, y, mid));
      const lines = wrapLines(text, box.width - 50, Font_size, 3);
      lines.forEach((part, i) => group.appendChild(element('text', { x: box.left + 46, y: fix(y + 12 + 14 * i), 'font-size': Font_size }, part)));
      y += lines.length * 14 + 6;
    };
    sample((left, right, top, mid) => element('line', { x1: left, x2: right, y1: mid, y2: mid, stroke: '#000', 'stroke-width': 2 }),
      'Verteilung der Kontrollen (Normalverteilung mit Mittelwert und SD der Stichprobe)');
    sample((left, right, top, mid) => element('line', { x1: left, x2: right, y1: mid, y2: mid, stroke: Mean_grey, 'stroke-width': 1, 'stroke-dasharray': '4,2' }),
      'Mittelwert der Kontrollen');
    sample((left, right, top) => element('line', { x1: (left + right) / 2, x2: (left + right) / 2, y1: top + 1, y2: top + line - 1, stroke: '#000', 'stroke-width': 3 }),
      'Wert des Patienten');
    sample((left, right, top, mid) => element('rect', { x: left, y: mid - Bar_height / 2, width: right - left, height: Bar_height, fill: Band_grey }),
      '95-%-Konfidenzintervall des Anteils, als Werte auf der Achse (beim revidierten standardisierten Differenztest keines)');
    return group;
  }

  // The caption: "Bericht N: " and the notes' non-empty lines, trimmed and
  // joined by " / "; without notes "Bericht N (ohne Notizen)".
  function captionOf(number, notes) {
    const lines = (notes || '').split('\n').map((line) => line.trim()).filter((line) => line !== '');
    return lines.length === 0 ? `Bericht ${number} (ohne Notizen)` : `Bericht ${number}: ${lines.join(' / ')}`;
  }

  // The figures as text, for those who cannot see the picture.
  function describe(layout, separator) {
    const value = (v) => number(v, 2, separator);
    return layout.panels
      .map((shown) => {
        let text = `${shown.title}: ${shown.summary}. Kontrollen: Mittelwert ${value(shown.centre)}, SD ${value(shown.spread)}.`;
        if (shown.band) text += ` Intervall auf der Achse: ${value(shown.band.lower)} bis ${value(shown.band.upper)}.`;
        return text;
      })
      .join(' ');
  }

  // The picture for figures (see runWorksheet) of the report number-th in
  // the viewer, run with the notes text notes, as a <figure> holding the
  // SVG; separator is the decimal separator of the reports.
  function draw(figures, separator, number, notes) {
    const layout = panels(figures, separator);
    const id = 'talvern-picture-' + ++draw.count;
    const caption = captionOf(number || 1, notes);
    const svg = element('svg', {
      viewBox: `0 0 ${Canvas_width} ${Canvas_height}`,
      role: 'img',
      'aria-labelledby': `${id}-title ${id}-desc`,
      class: 'picture',
      'font-family': Font_family,
    });
    svg.appendChild(element('title', { id: `${id}-title` }, `${caption}: Verteilungen der Kontrollen mit den Werten des Patienten`));
    svg.appendChild(element('desc', { id: `${id}-desc` }, describe(layout, separator)));
    svg.appendChild(element('rect', { x: 0, y: 0, width: Canvas_width, height: Canvas_height, fill: '#fff' }));
    svg.appendChild(element('text', { x: Margin, y: Margin + 19, 'font-size': Caption_size, 'font-weight': 'bold', class: 'caption' },
      elided(caption, Canvas_width - 2 * Margin, Caption_size, true)));
    for (const shown of layout.panels) svg.appendChild(drawPanel(shown, separator));
    svg.appendChild(drawLegend(layout.legend));
    const figure = document.createElement('figure');
    figure.appendChild(svg);
    return figure;
  }
  draw.count = 0;

  return { draw, tickStep };
})();
