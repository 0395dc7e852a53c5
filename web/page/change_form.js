// The form "Veränderung zwischen zwei Terminen": a patient tested twice
// against controls tested twice, by the controls' regression of retest on
// baseline and the reliable-change indices (the module's changeRows). Its
// texts stand in Texts below, so that another language can stand beside
// them.
'use strict';

Method_forms.register((page) => {
  const M = Method_forms;
  const $ = (id) => document.getElementById(id);

  const Texts = {
    heading: 'Veränderung zwischen zwei Terminen',
    intro: 'Ein Patient, zweimal mit demselben Test untersucht, gegen eine Kontrollgruppe, die ebenfalls zweimal untersucht wurde: der Retest des Patienten gegen den Wert, den die Regression der Kontrollgruppe (Retest auf Test) für ihn vorhersagt, dazu die Indizes reliabler Veränderung. Die Dateien brauchen eine Kopfzeile mit den Spalten der beiden Termine.',
    controls: 'Kontrollgruppe',
    figures: 'Kennwerte',
    raw: 'Rohwerte (CSV)',
    mean1: 'Mittelwert Test (M1)',
    sd1: 'SD Test (SD1)',
    mean2: 'Mittelwert Retest (M2)',
    sd2: 'SD Retest (SD2)',
    r: 'Test-Retest-Korrelation r',
    n: 'Stichprobenumfang n',
    controlsFile: 'Rohwerte der Kontrollgruppe (CSV)',
    patient: 'Patient',
    one: 'ein Patient',
    many: 'Patientendatei (CSV)',
    score1: 'Wert beim Test (t1)',
    score2: 'Wert beim Retest (t2)',
    patientsFile: 'Patientendatei (CSV)',
    idColumn: 'Spalte der Kennung (leer: id, ohne sie die Zeilennummer)',
    columns: 'Spalten der beiden Termine in den Dateien (Test,Retest)',
    decimal: 'Dezimalzeichen in den Dateien',
    decimals: [['', 'automatisch'], ['comma', 'Komma (60,5)'], ['point', 'Punkt (60.5)']],
    reliability: 'Reliabilität der Indizes (leer: r)',
    alternative: 'Alternative',
    alternatives: [['less', 'Verschlechterung (less)'], ['greater', 'Verbesserung (greater)'], ['two-sided', 'zweiseitig (two-sided)']],
    level: 'Niveau der Intervalle',
    bayes: 'Bayes-Verfahren',
    draws: 'Ziehungen',
    seed: 'Startwert',
    run: 'Veränderung berechnen',
    twoColumns: 'Bitte zwei Spalten nennen, durch ein Komma getrennt.',
    progress: (rows) => `${rows} Patienten berechnet …`,
    done: (rows) => (rows === 1 ? 'Ein Patient wurde berechnet.' : `${rows} Patienten wurden berechnet.`),
    faults: {
      too_few_controls: (v) => `Mindestens 4 Kontrollpersonen sind nötig (hier ${v}).`,
      correlation_out_of_range: () => 'Die Korrelation muss zwischen -1 und 1 liegen, ohne diese Grenzen.',
      sd_not_positive: () => 'Die Standardabweichung muss größer als 0 sein.',
      reliability_out_of_range: () => 'Die Reliabilität muss zwischen 0 und 1 liegen; ohne eigene Reliabilität gilt r als Reliabilität.',
      level_out_of_range: () => 'Das Niveau muss zwischen 0,5 und 0,999 liegen.',
      not_finite: () => 'Der Wert ist keine endliche Zahl.',
    },
    rawFault: (what) => `Die Rohwerte der Kontrollgruppe: ${what}`,
    header: ['Kennung', 't1', 't2', 'vorhergesagt', 't', 'df', 'p', 'Prozent darunter (Intervall)', 'Median-unverzerrt', 'z (Intervall)'],
    bayesHeader: ['Kennung', 'p (Bayes)', 'Prozent darunter (Kredibilitätsintervall)', 'z (Intervall)'],
    indices: 'Indizes reliabler Veränderung (z, p zweiseitig)',
    indexHeader: ['Index', 'z', 'p'],
    indexNames: {
      plain: 'ohne Übungseffekt',
      practice: 'mit Übungseffekt',
      practice_two_sem: 'Übungseffekt, beide Messfehler',
      practice_sd_diff: 'Übungseffekt, SD der Differenzen',
      practice_pooled: 'Übungseffekt, gepoolte Varianz',
      srb_population: 'Regression, Population',
      srb_sample: 'Regression, Stichprobe',
    },
    extrapolated: 'Der Testwert liegt außerhalb des Bereichs der Kontrollgruppe (oder mehr als 2,5 SD vom Mittelwert): die Vorhersage ist eine Extrapolation.',
    shownRows: (shown, all) => `Gezeigt sind die ersten ${shown} von ${all} Zeilen; die Tabelle zum Herunterladen enthält alle.`,
    tableName: 'veraenderung.csv',
  };
  // Which field holds which figure the analysis names.
  const Figure_fields = {
    n: 'changeN', baseline_mean: 'changeMean1', baseline_sd: 'changeSd1', retest_mean: 'changeMean2',
    retest_sd: 'changeSd2', r: 'changeR', reliability: 'changeReliability', level: 'changeLevel',
    patient_baseline: 'changeScore1', patient_retest: 'changeScore2',
  };
  const Most_rows_shown = 200;

  function build() {
    const section = $('change');
    const form = M.element('form', { id: 'changeForm', noValidate: true });
    section.append(M.element('h2', { id: 'change-heading', textContent: Texts.heading }), M.element('p', { textContent: Texts.intro }), form);

    const controls = M.element('fieldset');
    controls.append(M.element('legend', { textContent: Texts.controls }));
    const figures = M.grid('changeFiguresPanel');
    M.input(figures, 'changeMean1', Texts.mean1, '50');
    M.input(figures, 'changeSd1', Texts.sd1, '10');
    M.input(figures, 'changeMean2', Texts.mean2, '55');
    M.input(figures, 'changeSd2', Texts.sd2, '11');
    M.input(figures, 'changeR', Texts.r, '0.75');
    M.input(figures, 'changeN', Texts.n, '40', 'numeric');
    const raw = M.grid('changeRawPanel', true);
    M.fileInput(raw, 'changeControlsFile', Texts.controlsFile);
    const showControls = M.radios(controls, 'changeControls', [['changeFigures', Texts.figures, 'changeFiguresPanel'], ['changeRaw', Texts.raw, 'changeRawPanel']]);
    controls.append(figures, raw);

    const patient = M.element('fieldset');
    patient.append(M.element('legend', { textContent: Texts.patient }));
    const one = M.grid('changeOnePanel');
    M.input(one, 'changeScore1', Texts.score1, '48');
    M.input(one, 'changeScore2', Texts.score2, '41');
    const many = M.grid('changeFilePanel', true);
    M.fileInput(many, 'changePatientsFile', Texts.patientsFile);
    M.input(many, 'changeIdColumn', Texts.idColumn, '', 'text');
    const showPatient = M.radios(patient, 'changePatient', [['changeOne', Texts.one, 'changeOnePanel'], ['changeMany', Texts.many, 'changeFilePanel']]);
    patient.append(one, many);

    const options = M.grid('changeOptions');
    M.input(options, 'changeColumns', Texts.columns, 't1,t2', 'text');
    M.select(options, 'changeDecimal', Texts.decimal, Texts.decimals);
    M.input(options, 'changeReliability', Texts.reliability);
    M.select(options, 'changeAlternative', Texts.alternative, Texts.alternatives);
    M.input(options, 'changeLevel', Texts.level, '0.95');
    M.checkbox(options, 'changeBayes', Texts.bayes);
    M.input(options, 'changeDraws', Texts.draws, '100000', 'numeric');
    M.input(options, 'changeSeed', Texts.seed, '314159265', 'numeric');
    form.append(controls, patient, options, M.runArea('change', Texts.run), M.element('div', { id: 'changeResult' }));
    showControls();
    showPatient();
    form.addEventListener('submit', compute);
  }

  function columns() {
    const names = $('changeColumns').value.split(',').map((name) => name.trim());
    if (names.length !== 2 || names.some((name) => name === '')) throw new M.Refused('changeColumns', Texts.twoColumns);
    return names;
  }

  async function readRequest() {
    const request = {
      alternative: $('changeAlternative').value,
      level: M.number('changeLevel'),
      reliability: $('changeReliability').value.trim() === '' ? null : M.number('changeReliability'),
      bayes: $('changeBayes').checked,
    };
    if (request.bayes) {
      request.draws = M.whole('changeDraws');
      request.seed = M.seed('changeSeed');
    }
    const decimal = $('changeDecimal').value;
    if ($('changeFigures').checked) {
      request.controls = { figures: [M.number('changeMean1'), M.number('changeSd1'), M.number('changeMean2'), M.number('changeSd2'), M.number('changeR'), M.whole('changeN')] };
    } else {
      const [baseline, retest] = columns();
      request.controls = { ...(await M.file('changeControlsFile')), baseline, retest, decimal };
    }
    if ($('changeOne').checked) {
      request.patient = [M.number('changeScore1'), M.number('changeScore2')];
    } else {
      const [baseline, retest] = columns();
      request.patients = { ...(await M.file('changePatientsFile')), baseline, retest, decimal, id: $('changeIdColumn').value.trim() };
    }
    return request;
  }

  async function compute(event) {
    event.preventDefault();
    const request = await M.requestOf($('changeForm'), 'change', page, readRequest);
    if (!request) return;
    $('changeResult').replaceChildren();
    const rows = request.patients ? rowEstimate(request.patients.bytes) : 1;
    M.run(page, 'change', 'changeRows', request, { expected: rows, unit: Texts.progress, show: (answer) => show(answer, request) });
  }

  // Line ends in the patients file: the rows to expect, for the progress bar.
  function rowEstimate(bytes) {
    let lines = 0;
    for (const byte of bytes) lines += byte === 10;
    return Math.max(lines - (bytes[bytes.length - 1] === 10 ? 1 : 0), 1);
  }

  const faultText = (refusal) => Texts.faults[refusal.fault](String(refusal.value).replace('.', page.separator));

  // A refusal of the controls or the options beside the field that holds
  // the figure; the figures of raw controls come from their file.
  function refuseFigure(refusal, request) {
    const own = ['reliability', 'level', 'patient_baseline', 'patient_retest'].includes(refusal.figure);
    if (request.controls.figures || own) M.refuse('change', page, Figure_fields[refusal.figure] ?? 'changeN', faultText(refusal));
    else M.refuse('change', page, 'changeControlsFile', Texts.rawFault(faultText(refusal)));
  }

  function show(answer, request) {
    if (answer.message !== undefined) {
      M.showMessages('change', answer.message);
      return;
    }
    if (answer.refusal) {
      refuseFigure(answer.refusal, request);
      return;
    }
    if (answer.notes) M.showMessages('change', answer.notes);
    const s = page.separator;
    const pct = (value) => M.fixed(value, 6, s) + '%';
    const rows = answer.rows.slice(0, Most_rows_shown);
    const result = $('changeResult');
    const exactRows = rows.map((row) => {
      const e = row.exact;
      if (!e) return [row.id, M.fixed(row.baseline, 2, s), M.fixed(row.retest, 2, s), row.refusal ? faultText(row.refusal) : row.error];
      return [row.id, M.fixed(row.baseline, 2, s), M.fixed(row.retest, 2, s), M.fixed(e.predicted, 3, s), M.fixed(e.t, 3, s), String(e.df),
              M.fixed(e.p, 5, s), `${pct(e.pct)} (${pct(e.pct_lo)} bis ${pct(e.pct_hi)})`, pct(e.pct_median),
              `${M.fixed(e.z, 3, s)} (${M.fixed(e.z_lo, 3, s)} bis ${M.fixed(e.z_hi, 3, s)})`];
    });
    result.append(M.table(Texts.header, exactRows));
    if (request.bayes) {
      const bayesRows = rows.filter((row) => row.bayes).map((row) => {
        const b = row.bayes;
        return [row.id, M.fixed(b.p, 5, s), `${pct(b.pct)} (${pct(b.pct_lo)} bis ${pct(b.pct_hi)})`, `${M.fixed(b.z, 3, s)} (${M.fixed(b.z_lo, 3, s)} bis ${M.fixed(b.z_hi, 3, s)})`];
      });
      result.append(M.table(Texts.bayesHeader, bayesRows));
    }
    const first = answer.rows.find((row) => row.exact);
    if (answer.rows.length === 1 && first) {
      const indexRows = first.exact.indices.map((index) => [Texts.indexNames[index.name], M.fixed(index.z, 3, s), M.fixed(index.p, 5, s)]);
      result.append(M.table(Texts.indexHeader, indexRows, Texts.indices));
    }
    if (answer.rows.some((row) => row.exact && row.exact.extrapolated)) result.append(M.element('p', { className: 'hint', textContent: Texts.extrapolated }));
    if (answer.rows.length > rows.length) result.append(M.element('p', { className: 'hint', textContent: Texts.shownRows(rows.length, answer.rows.length) }));
    result.append(Change_picture.draw(answer, s));
    page.formStatus('change', Texts.done(answer.rows.length));
    const name = request.patients ? request.patients.name.replace(/\.[^.]*$/, '') + '-veraenderung.csv' : Texts.tableName;
    M.offerDownload(page, 'change', name, answer.csv);
  }

  build();
});
