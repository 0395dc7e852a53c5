// The form "Grundraten auffälliger Werte": how often healthy people with
// the battery's correlations have at least j abnormal scores under a rule
// (the module's baseRateRows, run in the worker with progress). Its texts
// stand in Texts below, so that another language can stand beside them.
'use strict';

Method_forms.register((page) => {
  const M = Method_forms;
  const $ = (id) => document.getElementById(id);

  const Texts = {
    heading: 'Grundraten auffälliger Werte',
    intro: 'Wie oft gesunde Personen in einer Testbatterie mindestens j auffällige Werte haben, aus der Korrelationsmatrix der Tests: exakt, wo eine geschlossene Form besteht, sonst simuliert. Die Matrix wird eingefügt (aus einer Tabellenkalkulation kopiert, eine Zeile je Test) oder als CSV geladen; Namen der Tests in der ersten Zeile und Spalte sind erlaubt.',
    matrix: 'Korrelationsmatrix (eine Zeile je Test)',
    matrixFile: 'oder als CSV laden',
    templateK: 'Anzahl der Tests für die leere Vorlage',
    template: 'Leere Vorlage herunterladen',
    templateName: (k) => `korrelationen-${k}-tests.csv`,
    testName: (k) => `Test ${k}`,
    decimal: 'Dezimalzeichen der Matrix',
    decimals: [['', 'automatisch'], ['comma', 'Komma (0,5)'], ['point', 'Punkt (0.5)']],
    rule: 'Regel',
    rules: [['low', 'niedrige Werte (unter dem Schnitt)'], ['deviation', 'Abweichung vom eigenen Mittelwert'], ['pairwise', 'Unterschiede zwischen je zwei Tests']],
    cutKind: 'Schnitt als',
    cutKinds: [['percent', 'Prozentsatz der Population'], ['z', 'z-Wert']],
    cut: 'Schnitt',
    tail: 'Richtung (Abweichungsregel)',
    tails: [['two', 'zweiseitig'], ['low', 'nur nach unten']],
    simulations: 'Simulationen',
    seed: 'Startwert',
    run: 'Grundraten berechnen',
    wholeTests: 'Bitte eine ganze Zahl von 1 bis 60.',
    progress: (done) => `${done.toLocaleString('de-DE')} Simulationen berechnet …`,
    exact: 'Exakt berechnet.',
    simulated: (n, cut) => `Aus ${n.toLocaleString('de-DE')} Simulationen; Schnitt auf der Skala der Regel: ${cut}.`,
    header: ['j', 'P(Anzahl ≥ j)', 'Prozent', 'Standardfehler'],
    chartTitle: 'Anteil der Population mit mindestens j auffälligen Werten',
    chartDescription: (rows) => rows.map((row) => `j = ${row[0]}: ${row[2]}`).join('; '),
    faults: {
      too_many_tests: ['baseRatesMatrix', 'Höchstens 60 Tests.'],
      rule_needs_two_tests: ['baseRatesRule', 'Diese Regel braucht mindestens zwei Tests.'],
      cut_out_of_range: ['baseRatesCut', 'Ein Prozentsatz liegt zwischen 0 und 100, ohne die Grenzen; ein z-Wert muss endlich sein.'],
      simulations_out_of_range: ['baseRatesSimulations', 'Zwischen 1 und 100.000.000 Simulationen.'],
    },
    done: 'Die Grundraten wurden berechnet.',
    tableName: 'grundraten.csv',
  };

  function build() {
    const section = $('baseRates');
    const form = M.element('form', { id: 'baseRatesForm', noValidate: true });
    section.append(M.element('h2', { id: 'baseRates-heading', textContent: Texts.heading }), M.element('p', { textContent: Texts.intro }), form);
    const matrix = M.grid('baseRatesMatrixPanel');
    M.textArea(matrix, 'baseRatesMatrix', Texts.matrix, 6);
    M.fileInput(matrix, 'baseRatesFile', Texts.matrixFile);
    M.input(matrix, 'baseRatesK', Texts.templateK, '4', 'numeric');
    const template = M.element('button', { type: 'button', id: 'baseRatesTemplate', textContent: Texts.template });
    matrix.append(template);
    M.select(matrix, 'baseRatesDecimal', Texts.decimal, Texts.decimals);
    const options = M.grid('baseRatesOptions');
    M.select(options, 'baseRatesRule', Texts.rule, Texts.rules);
    M.select(options, 'baseRatesCutKind', Texts.cutKind, Texts.cutKinds);
    M.input(options, 'baseRatesCut', Texts.cut, '5');
    M.select(options, 'baseRatesTail', Texts.tail, Texts.tails);
    M.input(options, 'baseRatesSimulations', Texts.simulations, '1000000', 'numeric');
    M.input(options, 'baseRatesSeed', Texts.seed, '314159265', 'numeric');
    form.append(matrix, options, M.runArea('baseRates', Texts.run), M.element('div', { id: 'baseRatesResult' }));
    form.addEventListener('submit', compute);
    template.addEventListener('click', downloadTemplate);
    $('baseRatesFile').addEventListener('change', loadMatrix);
    const showTail = () => ($('baseRatesTail').disabled = $('baseRatesRule').value !== 'deviation');
    $('baseRatesRule').addEventListener('change', showTail);
    showTail();
  }

  // A blank matrix for k tests as German Excel opens it: semicolons, the
  // tests' names in the first row and column, ones on the diagonal.
  function downloadTemplate() {
    $('baseRatesK-note').textContent = '';
    $('baseRatesK').removeAttribute('aria-invalid');
    const k = M.numberOf('baseRatesK');
    if (!Number.isInteger(k) || k < 1 || k > 60) {
      M.mark('baseRatesK', Texts.wholeTests);
      return;
    }
    const names = Array.from({ length: k }, (_, i) => Texts.testName(i + 1));
    const lines = [['', ...names].join(';')];
    names.forEach((name, i) => lines.push([name, ...names.map((_, j) => (i === j ? '1' : ''))].join(';')));
    page.download(Texts.templateName(k), '\uFEFF' + lines.join('\r\n') + '\r\n', 'text/csv');
  }

  // A loaded file's text shown in the field, to be checked and edited
  // there: UTF-8, or Windows-1252 as older spreadsheets write it.
  async function loadMatrix() {
    const chosen = $('baseRatesFile').files[0];
    if (!chosen) return;
    const bytes = new Uint8Array(await chosen.arrayBuffer());
    let text;
    try {
      text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (e) {
      text = new TextDecoder('windows-1252').decode(bytes);
    }
    $('baseRatesMatrix').value = text.replace(/^\uFEFF/, '');
  }

  function readRequest() {
    return {
      matrix: $('baseRatesMatrix').value,
      decimal: $('baseRatesDecimal').value,
      rule: $('baseRatesRule').value,
      cutKind: $('baseRatesCutKind').value,
      cut: M.number('baseRatesCut'),
      tail: $('baseRatesTail').value,
      simulations: M.whole('baseRatesSimulations'),
      seed: M.seed('baseRatesSeed'),
    };
  }

  async function compute(event) {
    event.preventDefault();
    const request = await M.requestOf($('baseRatesForm'), 'baseRates', page, readRequest);
    if (!request) return;
    $('baseRatesResult').replaceChildren();
    M.run(page, 'baseRates', 'baseRateRows', request, { expected: request.simulations, unit: Texts.progress, show });
  }

  // Where the module refuses the question: beside its field.
  function refusal(answer) {
    if (answer.matrixCell) return ['baseRatesMatrix', M.matrixCellText(answer.matrixCell)];
    if (answer.matrix) return ['baseRatesMatrix', M.matrixFaultText(answer.matrix)];
    if (answer.fault) return Texts.faults[answer.fault];
    if (answer.message !== undefined) return ['baseRatesMatrix', answer.message];
    return null;
  }

  function show(answer) {
    const refused = refusal(answer);
    if (refused) {
      M.refuse('baseRates', page, ...refused);
      return;
    }
    const s = page.separator;
    const rows = answer.rows.map((row) => [String(row.j), M.fixed(row.p, 5, s), M.fixed(100 * row.p, 3, s) + '%', answer.exact ? '–' : M.fixed(row.se, 5, s)]);
    const result = $('baseRatesResult');
    result.append(M.element('p', { textContent: answer.exact ? Texts.exact : Texts.simulated(answer.simulations, M.fixed(answer.cutZ, 3, s)) }));
    result.append(M.table(Texts.header, rows));
    result.append(chart(answer.rows, rows));
    page.formStatus('baseRates', Texts.done);
    M.offerDownload(page, 'baseRates', Texts.tableName, answer.csv);
  }

  // A bar for each j, its height P(count >= j), in black on white.
  function chart(rows, texts) {
    const svgNS = 'http://www.w3.org/2000/svg';
    const svgElement = (name, attributes, text) => {
      const made = document.createElementNS(svgNS, name);
      for (const [key, value] of Object.entries(attributes)) made.setAttribute(key, value);
      if (text !== undefined) made.textContent = text;
      return made;
    };
    const width = 800, height = 300, left = 60, right = 790, top = 30, bottom = 260;
    const svg = svgElement('svg', { viewBox: `0 0 ${width} ${height}`, role: 'img', 'aria-labelledby': 'baseRatesChart-title baseRatesChart-desc', class: 'picture', id: 'baseRatesChart' });
    svg.append(svgElement('title', { id: 'baseRatesChart-title' }, Texts.chartTitle), svgElement('desc', { id: 'baseRatesChart-desc' }, Texts.chartDescription(texts)));
    svg.append(svgElement('rect', { x: 0, y: 0, width, height, fill: '#fff' }));
    const step = (right - left) / rows.length;
    for (const value of [0, 0.25, 0.5, 0.75, 1]) {
      const y = bottom - value * (bottom - top);
      svg.append(svgElement('line', { x1: left - 4, x2: right, y1: y, y2: y, stroke: value === 0 ? '#000' : 'rgb(215,215,215)' }));
      svg.append(svgElement('text', { x: left - 8, y: y + 4, 'text-anchor': 'end', 'font-size': 12 }, M.fixed(value, 2, page.separator)));
    }
    rows.forEach((row, k) => {
      const x = left + k * step;
      const barHeight = row.p * (bottom - top);
      svg.append(svgElement('rect', { x: x + step * 0.15, y: bottom - barHeight, width: step * 0.7, height: barHeight, fill: '#000', class: 'bar' }));
      if (rows.length <= 30 || row.j % 5 === 0) svg.append(svgElement('text', { x: x + step / 2, y: bottom + 16, 'text-anchor': 'middle', 'font-size': 12 }, String(row.j)));
    });
    svg.append(svgElement('text', { x: (left + right) / 2, y: bottom + 34, 'text-anchor': 'middle', 'font-size': 13 }, 'j'));
    const figure = M.element('figure', { className: 'base-rates-chart' });
    figure.append(svg);
    return figure;
  }

  build();
});
