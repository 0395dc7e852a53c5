// The form "Profil über mehrere Tests": how unusual a patient's whole
// profile of scores is against controls, with the count of the patient's
// abnormal scores and how common that count is (the module's
// profileFigures). Its texts stand in Texts below, so that another language
// can stand beside them.
'use strict';

Method_forms.register((page) => {
  const M = Method_forms;
  const $ = (id) => document.getElementById(id);

  const Texts = {
    heading: 'Profil über mehrere Tests',
    intro: 'Wie ungewöhnlich das ganze Profil der Testwerte eines Patienten gegenüber einer Kontrollgruppe ist (Mahalanobis-Index), dazu wie viele seiner Werte unter dem Schnitt liegen und wie häufig so viele auffällige Werte in der Population sind. Listen von Zahlen werden durch Semikolon, Leerzeichen oder Zeilenwechsel getrennt (oder durch Kommas, wenn die Zahlen Punkte haben).',
    controls: 'Kontrollgruppe',
    raw: 'Rohwerte (CSV)',
    summary: 'Mittelwerte, SD und Korrelationen',
    index: 'nur der Index',
    rawFile: 'Rohwerte der Kontrollgruppe (CSV)',
    columns: 'Spalten der Tests, durch Komma getrennt',
    means: 'Mittelwerte der Tests',
    sds: 'Standardabweichungen der Tests',
    n: 'Stichprobenumfang n',
    matrix: 'Korrelationsmatrix (eine Zeile je Test)',
    lambda: 'Mahalanobis-Index (lambda)',
    k: 'Anzahl der Tests k',
    indexN: 'Stichprobenumfang n',
    scores: 'Testwerte des Patienten',
    decimal: 'Dezimalzeichen in Datei und Matrix',
    decimals: [['', 'automatisch'], ['comma', 'Komma (60,5)'], ['point', 'Punkt (60.5)']],
    population: 'Die Kennwerte gelten für die Population (Normen), nicht für eine Stichprobe',
    level: 'Niveau der Intervalle',
    cut: 'Schnitt für auffällige Werte (Prozent)',
    simulations: 'Simulationen (Grundrate)',
    seed: 'Startwert',
    run: 'Profil berechnen',
    progress: (done) => `${done.toLocaleString('de-DE')} Simulationen berechnet …`,
    notAList: (caption) => `„${caption}“: bitte Zahlen, getrennt durch Semikolon oder Leerzeichen.`,
    noColumns: 'Bitte die Spalten der Tests nennen.',
    header: ['Kennwert', 'Wert', 'Bedeutung'],
    unknown: 'bei Populationswerten nicht bestimmt',
    rows: {
      lambda: (f) => ['Mahalanobis-Index', f.lambda, `Der quadrierte Abstand des Profils vom Mittelwert der Kontrollgruppe, in Einheiten ihrer Streuung und Korrelationen, beträgt ${f.lambda}.`],
      distance: (f) => ['Mahalanobis-Distanz', f.distance, `Die Wurzel des Index, der Abstand des Profils vom Mittelwert, beträgt ${f.distance}.`],
      T2: (f) => ['Hotellings T²', f.T2, `Hotellings T² für den Vergleich des Patienten mit der Kontrollgruppe beträgt ${f.T2}.`],
      F: (f) => ['F', f.F, `F = ${f.F} mit ${f.df1} und ${f.df2} Freiheitsgraden.`],
      p_F: (f) => ['p (F)', f.p_F, `Die Wahrscheinlichkeit eines mindestens so ungewöhnlichen Profils nach dem F-Test beträgt ${f.p_F}.`],
      p_chi2: (f) => ['p (Chi-Quadrat)', f.p_chi2, `Zum Vergleich: nach der Chi-Quadrat-Verteilung mit ${f.df1} Freiheitsgraden beträgt sie ${f.p_chi2}.`],
      p_D: (f) => ['p_D', f.p_D, `Geschätzter Anteil der Population mit einem noch ungewöhnlicheren Profil (median-unverzerrt): ${f.p_D} (${f.level}-Intervall ${f.p_D_lo} bis ${f.p_D_hi}).`],
      p_MD: (f) => ['p_MD', f.p_MD, `Modifizierte Schätzung dieses Anteils: ${f.p_MD} (${f.level}-Intervall ${f.p_MD_lo} bis ${f.p_MD_hi}).`],
      abnormal: (a) => ['Auffällige Werte', a.count, `${a.count} von ${a.k} Werten des Patienten liegen unter dem Schnitt von ${a.cut} (z < ${a.cutZ}).`],
      baseRate: (a) => ['Grundrate', a.p, `${a.p} der Population haben mindestens ${a.count} auffällige Werte${a.exact ? ' (exakt)' : ` (simuliert, Standardfehler ${a.se})`}.`],
    },
    reasons: {
      too_few_tests: ['profileScores', () => 'Mindestens ein Test ist nötig.'],
      too_few_controls: ['n', (r) => `Die Kontrollgruppe braucht mehr Personen als Tests (hier n = ${r.n}, k = ${r.k}).`],
      covariance_not_positive_definite: ['controls', () => 'Die Kovarianzmatrix der Kontrollgruppe ist nicht positiv definit: ein Test ist (fast) eine gewichtete Summe anderer oder streut nicht.'],
      missing_score: ['profileScores', (r) => `Der Wert von Test ${r.index + 1} fehlt.`],
      missing_control_value: ['controls', (r) => `Kontrollperson ${r.index + 1} hat einen Wert, der keine endliche Zahl ist.`],
      invalid_index: ['profileLambda', () => 'Der Index muss eine endliche Zahl von mindestens 0 sein.'],
    },
    length: (length, k) => `${length} Angaben, aber ${k} Testwerte des Patienten.`,
    done: 'Das Profil wurde berechnet.',
    tableName: 'profil.csv',
    baseRateFault: 'Die Grundrate lässt sich für diesen Schnitt nicht berechnen: ein Prozentsatz liegt zwischen 0 und 100, ohne die Grenzen.',
  };
  const Length_fields = { columns: 'profileColumns', means: 'profileMeans', sds: 'profileSds', matrix: 'profileMatrix' };

  function build() {
    const section = $('profile');
    const form = M.element('form', { id: 'profileForm', noValidate: true });
    section.append(M.element('h2', { id: 'profile-heading', textContent: Texts.heading }), M.element('p', { textContent: Texts.intro }), form);
    const controls = M.element('fieldset');
    controls.append(M.element('legend', { textContent: Texts.controls }));
    const raw = M.grid('profileRawPanel');
    M.fileInput(raw, 'profileRawFile', Texts.rawFile);
    M.input(raw, 'profileColumns', Texts.columns, '', 'text');
    const summary = M.grid('profileSummaryPanel', true);
    M.input(summary, 'profileMeans', Texts.means, '', 'text');
    M.input(summary, 'profileSds', Texts.sds, '', 'text');
    M.input(summary, 'profileN', Texts.n, '', 'numeric');
    M.textArea(summary, 'profileMatrix', Texts.matrix, 5);
    const index = M.grid('profileIndexPanel', true);
    M.input(index, 'profileLambda', Texts.lambda);
    M.input(index, 'profileK', Texts.k, '', 'numeric');
    M.input(index, 'profileIndexN', Texts.indexN, '', 'numeric');
    const showSource = M.radios(controls, 'profileSource', [['profileRaw', Texts.raw, 'profileRawPanel'], ['profileSummary', Texts.summary, 'profileSummaryPanel'], ['profileIndex', Texts.index, 'profileIndexPanel']]);
    controls.append(raw, summary, index);
    const options = M.grid('profileOptions');
    M.input(options, 'profileScores', Texts.scores, '', 'text');
    M.select(options, 'profileDecimal', Texts.decimal, Texts.decimals);
    M.checkbox(options, 'profilePopulation', Texts.population);
    M.input(options, 'profileLevel', Texts.level, '0.95');
    M.input(options, 'profileCut', Texts.cut, '5');
    M.input(options, 'profileSimulations', Texts.simulations, '1000000', 'numeric');
    M.input(options, 'profileSeed', Texts.seed, '314159265', 'numeric');
    form.append(controls, options, M.runArea('profile', Texts.run), M.element('div', { id: 'profileResult' }));
    showSource();
    const showScores = () => ($('profileScores').disabled = $('profileIndex').checked);
    for (const id of ['profileRaw', 'profileSummary', 'profileIndex']) $(id).addEventListener('change', showScores);
    form.addEventListener('submit', compute);
  }

  // A list of numbers in one field: separated by semicolons, tabs or line
  // ends, or by blanks, where a comma is a decimal comma; otherwise by
  // commas, the numbers with points.
  function list(id) {
    const text = $(id).value.trim();
    const parts = /[;\t\n]/.test(text) ? text.split(/\s*[;\t\n]\s*/) : /\s/.test(text) && !/,\s/.test(text) ? text.split(/\s+/) : text.split(/\s*,\s*/);
    const values = parts.filter((part) => part !== '').map((part) => {
      const typed = part.replace(/^([-+]?\d*),(\d+)$/, '$1.$2');
      return /^[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?$/.test(typed) ? Number(typed) : NaN;
    });
    if (values.length === 0 || values.some((value) => !Number.isFinite(value))) throw new M.Refused(id, Texts.notAList(M.captionOf(id)));
    return values;
  }

  async function readRequest() {
    const request = {
      decimal: $('profileDecimal').value,
      populationKnown: $('profilePopulation').checked,
      level: M.number('profileLevel'),
      cut: M.number('profileCut'),
      simulations: M.whole('profileSimulations'),
      seed: M.seed('profileSeed'),
    };
    if ($('profileIndex').checked) return { ...request, source: 'index', lambda: M.number('profileLambda'), k: M.whole('profileK'), n: M.whole('profileIndexN') };
    request.scores = list('profileScores');
    if ($('profileSummary').checked)
      return { ...request, source: 'summary', means: list('profileMeans'), sds: list('profileSds'), n: M.whole('profileN'), matrix: $('profileMatrix').value };
    const columns = $('profileColumns').value.split(',').map((name) => name.trim());
    if (columns.some((name) => name === '')) throw new M.Refused('profileColumns', Texts.noColumns);
    return { ...request, source: 'raw', raw: { ...(await M.file('profileRawFile')), columns } };
  }

  async function compute(event) {
    event.preventDefault();
    const request = await M.requestOf($('profileForm'), 'profile', page, readRequest);
    if (!request) return;
    $('profileResult').replaceChildren();
    M.run(page, 'profile', 'profileFigures', request, { expected: request.source === 'index' ? 0 : request.simulations, unit: Texts.progress, show: (answer) => show(answer, request) });
  }

  // The field a refusal belongs to: the controls' own field for each source.
  function fieldOf(place, request) {
    if (place === 'n') return { raw: 'profileRawFile', summary: 'profileN', index: 'profileIndexN' }[request.source];
    if (place === 'controls') return request.source === 'raw' ? 'profileRawFile' : 'profileMatrix';
    return place;
  }

  function refusal(answer, request) {
    const figures = answer.figures;
    if (figures && figures.refusal) {
      const [place, text] = Texts.reasons[figures.refusal.reason];
      return [fieldOf(place, request), text(figures.refusal)];
    }
    if (answer.length) return [Length_fields[answer.length.list], Texts.length(answer.length.length, request.scores.length)];
    if (answer.matrixCell) return ['profileMatrix', M.matrixCellText(answer.matrixCell)];
    if (answer.matrix) return ['profileMatrix', M.matrixFaultText(answer.matrix)];
    if (answer.baseRateFault) return ['profileCut', Texts.baseRateFault];
    if (answer.message !== undefined) return ['profileRawFile', answer.message];
    return null;
  }

  function show(answer, request) {
    const refused = refusal(answer, request);
    if (refused) {
      M.refuse('profile', page, ...refused);
      return;
    }
    const s = page.separator;
    const f = answer.figures;
    const figure = (value, digits) => (Number.isFinite(value) ? M.fixed(value, digits, s) : Texts.unknown);
    const percent = (value) => M.fixed(100 * value, 6, s) + '%';
    const shown = {
      lambda: figure(f.lambda, 3), distance: figure(f.distance, 3), T2: figure(f.T2, 3), F: figure(f.F, 3),
      df1: String(f.df1), df2: String(f.df2), p_F: figure(f.p_F, 5), p_chi2: figure(f.p_chi2, 5),
      p_D: percent(f.p_D), p_D_lo: percent(f.p_D_lo), p_D_hi: percent(f.p_D_hi),
      p_MD: percent(f.p_MD), p_MD_lo: percent(f.p_MD_lo), p_MD_hi: percent(f.p_MD_hi),
      level: M.fixed(100 * request.level, 1, s).replace(/[.,]0$/, '') + '%',
    };
    const rows = ['lambda', 'distance', 'T2', 'F', 'p_F', 'p_chi2', 'p_D', 'p_MD'].map((name) => Texts.rows[name](shown));
    const a = answer.abnormal;
    if (a) {
      const counted = { count: String(a.count), k: String(request.scores.length), cut: M.fixed(request.cut, 1, s).replace(/[.,]0$/, '') + '%', cutZ: M.fixed(a.cutZ, 3, s), p: percent(a.p), se: percent(a.se), exact: a.exact };
      rows.push(Texts.rows.abnormal(counted), Texts.rows.baseRate(counted));
    }
    $('profileResult').append(M.table(Texts.header, rows));
    page.formStatus('profile', Texts.done);
    M.offerDownload(page, 'profile', Texts.tableName, answer.csv);
  }

  build();
});
