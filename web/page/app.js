// The page: the worksheet, the results with their pictures, and the case
// series. Every figure, check, warning and report line comes from the
// WebAssembly module (the same C++ core as the desktop program); this script
// only moves texts between the page and the module, keeps the control
// figures and the extras choice in the browser's storage, and downloads
// files.
'use strict';

(() => {
  const Storage_control_file = 'talvern.controlFile';
  const Storage_extras = 'talvern.extras';
  const Storage_reports = 'talvern.reports'; // session storage: the reports of this tab
  const Field_ids = ['txtInput1', 'txtInput2', 'txtInput3', 'txtInput4', 'txtInput5', 'txtInput6', 'txtInput7', 'txtinput8'];
  const Stored_input_count = 6;
  const Paste_key = 0x16; // what the desktop's filter sees for the paste shortcut

  const $ = (id) => document.getElementById(id);
  // The caption of a control: its label's text without the closing colon.
  const captionOf = (id) => $(id).labels[0].textContent.trim().replace(/:$/, '');

  // The page's own texts (the worksheet's and the reports' texts come from
  // the module), in one table so that another language can stand beside it.
  const Texts = {
    refusedKey: (key) => `„${key}“ wurde nicht angenommen: nur Ziffern, ein Punkt und ein Minuszeichen. Bitte den Wert prüfen und korrigieren.`,
    refusedComma: 'Das Komma wurde nicht angenommen: Dezimalzahlen mit Punkt eingeben (60.5, nicht 60,5). Bitte den Wert prüfen und korrigieren.',
    refusedPaste: 'Der eingefügte Text ist keine Zahl für dieses Feld und wurde nicht angenommen. Bitte den Wert prüfen und korrigieren.',
    tooLong: 'Mehr als 6 Zeichen: das letzte Zeichen wurde nicht angenommen. Bitte den Wert prüfen und korrigieren.',
    loneSign: 'Nur ein Vorzeichen oder Punkt: das ist keine Zahl.',
    computeRefused: (caption) => `Nicht berechnet: Das Feld „${caption}“ ist markiert. Bitte den Wert korrigieren.`,
    controlFileNotStored: 'Die Kontrolldaten konnten im Browser nicht gespeichert werden.',
    reportsNotKept: 'Die Berichte konnten im Browser nicht zwischengespeichert werden; beim Neuladen der Seite gingen sie verloren.',
    choosePatients: 'Bitte wählen Sie eine Patientendatei.',
    chooseControls: 'Bitte wählen Sie die Datei mit den Rohwerten der Kontrollgruppe.',
    chooseNorms: 'Bitte wählen Sie die Datei mit den Normen.',
    notWithCovariates: (captions) => `Mit Kovariaten oder Normen nicht möglich: ${captions.map((c) => `„${c}“`).join(', ')}. Bitte diese Angaben zurücknehmen.`,
    // The command-line program's messages name its options; the page names
    // its own fields instead.
    optionCaptions: {
      '--control': 'Kennwerte der Kontrollgruppe',
      '--controls': 'Rohwerte der Kontrollgruppe',
      '--norms': 'Normen der Kontrollgruppe',
      '--columns': 'Aufgaben X,Y',
      '--tasks': 'Aufgaben X,Y',
      '--task': 'Aufgabe (Spalte)',
      '--covariates': 'Kovariaten',
      '--patient-columns': 'Spalten der Patientendatei',
      '--id-column': 'Spalte der Kennung',
      '--decimal': 'Dezimalzeichen in den Dateien',
      '--decimal comma': 'Dezimalzeichen in den Dateien: Komma',
      '--decimal point': 'Dezimalzeichen in den Dateien: Punkt',
      '--higher-is-worse': 'hohe Werte bedeuten schlechtere Leistung',
      '--test': 'Test',
      '--format': 'Tabellenformat',
      '--csv-style': 'Tabellenformat',
      '--report': 'Berichte als Textdatei',
      '--extras': 'Effektstärken und Bayes-Verfahren',
      '--bayes': 'Bayes-Verfahren',
      '--draws': 'Ziehungen',
      '--seed': 'Startwert',
      '--prior': 'Prior',
      '--alternative': 'Alternative',
      '--level': 'Niveau der Intervalle',
      '--case': 'Erwarteter Wert',
      '--mean': 'Mittelwert',
      '--sd': 'SD',
      '--r': 'Korrelation r',
      '--covariate': 'Mittelwert und SD der Kovariate',
      '--covariate-r': 'Korrelation mit der Kovariate',
      '--case-covariate': 'Kovariate des Patienten',
      '--n': 'Anzahl der Kontrollen',
      '--power': 'Gewünschte Teststärke',
      '--alpha': 'Alpha',
      '--simulations': 'Simulationen',
      '-o': 'Tabellendatei',
      '--output': 'Tabellendatei',
    },
    anOption: 'eine Einstellung des Formulars',
    controlFigure: (caption, k) => `„${caption}“, Wert ${k}:`,
    reportsRestored: (count) => (count === 1 ? 'Ein Bericht dieser Sitzung wurde wiederhergestellt.' : `${count} Berichte dieser Sitzung wurden wiederhergestellt.`),
  };

  // The decimal separator of the browser's language (its default locale): a
  // comma for German.
  const separator = (() => {
    try {
      const part = new Intl.NumberFormat().formatToParts(1.5).find((p) => p.type === 'decimal');
      return part && part.value === ',' ? ',' : '.';
    } catch (e) {
      return '.';
    }
  })();

  let module = null;
  let maxInputLength = 0; // the worksheet's, from the module
  let reportsText = ''; // the viewer's text: every report line ended by "\n"
  const fields = [];

  // ---------------------------------------------------------------- storage

  // The browser's storage may be switched off or full: reading then gives
  // nothing and writing says false.
  function storageGet(key, store = () => window.localStorage) {
    try {
      return store().getItem(key);
    } catch (e) {
      return null;
    }
  }
  function storageSet(key, value, store = () => window.localStorage) {
    try {
      if (value === null) store().removeItem(key);
      else store().setItem(key, value);
      return true;
    } catch (e) {
      return false;
    }
  }
  const session = () => window.sessionStorage;

  // ---------------------------------------------------------------- messages

  let audio = null;
  function beep() {
    try {
      audio ??= new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      gain.gain.value = 0.05;
      tone.frequency.value = 880;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } catch (e) {
      // No sound: the warning is shown all the same.
    }
  }

  // Shows the module's messages in the warnings area (replacing what was
  // there); lines of a message are separated by "\r".
  function showMessages(messages, area = $('warnings')) {
    area.replaceChildren();
    for (const message of messages) {
      if (message.kind === 'beep') {
        beep();
        continue;
      }
      const paragraph = document.createElement('p');
      paragraph.className = message.kind;
      paragraph.textContent = message.text.split('\r').join('\n');
      area.appendChild(paragraph);
    }
  }
  function clearMessages() {
    $('warnings').replaceChildren();
  }

  // ---------------------------------------------------------------- downloads

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // ---------------------------------------------------------------- worksheet

  function buildWorksheet() {
    const texts = module.worksheetTexts();
    $('DescripFld').textContent = texts.description;
    $('lblComments').textContent = texts.comments;
    $('memoComments').maxLength = texts.commentsMaxLength;
    $('GroupBox1-caption').textContent = texts.testChoice;
    $('RadioButton1-caption').textContent = texts.standardized;
    $('RadioButton2-caption').textContent = texts.unstandardized;
    $('cmdCompute').textContent = texts.compute;
    $('btnclearData').textContent = texts.clearData;
    maxInputLength = texts.maxInputLength;
    const box = $('fields');
    texts.captions.forEach((caption, k) => {
      const label = document.createElement('label');
      label.id = 'Label' + (k + 1);
      label.htmlFor = Field_ids[k];
      label.textContent = caption;
      const field = document.createElement('input');
      field.id = Field_ids[k];
      field.type = 'text';
      field.inputMode = 'decimal';
      field.autocomplete = 'off';
      field.spellcheck = false;
      const note = document.createElement('span');
      note.id = Field_ids[k] + '-note';
      note.className = 'field-note';
      field.setAttribute('aria-describedby', note.id);
      field.addEventListener('beforeinput', onFieldBeforeInput);
      field.addEventListener('input', onFieldInput);
      field.addEventListener('keydown', onFieldKeyDown);
      field.addEventListener('drop', (event) => event.preventDefault());
      box.append(label, field, note);
      fields.push(field);
    });
    $('mnuAppendExtras').checked = storageGet(Storage_extras) === '1';
    $('mnuAppendExtras').addEventListener('change', (event) => storageSet(Storage_extras, event.target.checked ? '1' : '0'));
    $('frmTemplate').addEventListener('submit', cmdComputeClick);
    $('btnclearData').addEventListener('click', btnclearDataClick);
    $('cmdSaveOutput').addEventListener('click', cmdSaveOutputClick);
    $('mnuPrint').addEventListener('click', () => window.print());
    $('cmdClearResults').addEventListener('click', cmdClearResultsClick);
  }

  // A field whose keystroke or paste was refused stays marked, with the
  // reason beside it, until the user deletes or replaces characters in it:
  // typing on after a refused key (60,5 giving 605) must not leave a number
  // that looks as if it had been meant.
  const noteOf = (field) => $(field.id + '-note');
  const isMarked = (field) => field.getAttribute('aria-invalid') === 'true';
  function markField(field, text) {
    field.setAttribute('aria-invalid', 'true');
    noteOf(field).textContent = text;
  }
  function unmarkField(field) {
    field.removeAttribute('aria-invalid');
    noteOf(field).textContent = '';
  }

  const characterCount = (text) => Array.from(text).length;
  // A field's number as typing builds it: a minus sign first, digits, one
  // point at most, at least one digit.
  const isNumberText = (text) => /^-?\d*\.?\d*$/.test(text) && /\d/.test(text);
  // A lone sign or point, which the worksheet would read as 0.
  const holdsNoDigit = (text) => text !== '' && !/\d/.test(text);

  // Each character through the worksheet's keystroke filter; false (with
  // the filter's warning shown and the field marked) when one is refused.
  function passesFilter(field, text) {
    for (const character of text) {
      const answer = module.filterKey(character.codePointAt(0), separator);
      if (answer.key === 0) {
        showMessages(answer.messages);
        markField(field, character === ',' ? Texts.refusedComma : Texts.refusedKey(character));
        return false;
      }
    }
    return true;
  }

  // Text reaches a field only through characters that pass the keystroke
  // filter and within the six-character limit; a paste is taken when it is
  // a number by the same rules, and refused whole otherwise.
  function onFieldBeforeInput(event) {
    const field = event.target;
    const type = event.inputType;
    if (type === 'insertLineBreak' || type === 'insertParagraph') {
      event.preventDefault(); // Enter: the form's submission runs "Berechnen"
      return;
    }
    if (!type.startsWith('insert')) {
      unmarkField(field); // deleting and undoing: the user is correcting
      return;
    }
    const pasted = type === 'insertFromPaste' || type === 'insertFromDrop' || type === 'insertFromYank';
    let data = pasted && event.dataTransfer ? event.dataTransfer.getData('text/plain') : event.data || '';
    const start = field.selectionStart ?? field.value.length;
    const end = field.selectionEnd ?? start;
    const replacing = start !== end;
    if (pasted) {
      // A cell copied from a spreadsheet comes with its line end.
      data = data.trim();
      event.preventDefault();
      const result = field.value.slice(0, start) + data + field.value.slice(end);
      if (!isNumberText(data) || !isNumberText(result)) {
        showMessages(module.filterKey(Paste_key, separator).messages);
        markField(field, Texts.refusedPaste);
        return;
      }
      if (!fitsLength(field, result)) return;
      if (replacing || field.value === '') unmarkField(field);
      field.setRangeText(data, start, end, 'end');
      return;
    }
    if (!passesFilter(field, data)) {
      event.preventDefault();
      return;
    }
    if (type !== 'insertCompositionText' && !fitsLength(field, field.value.slice(0, start) + data + field.value.slice(end))) {
      event.preventDefault();
      return;
    }
    if (replacing) unmarkField(field);
  }

  // False, with the worksheet's warning and the field marked, when text is
  // longer than a field keeps.
  function fitsLength(field, text) {
    if (characterCount(text) <= maxInputLength) return true;
    showMessages(module.limitLength(text, separator).messages);
    markField(field, Texts.tooLong);
    return false;
  }

  // Whatever still arrives longer than the limit (a composition the
  // browser did not announce) is cut, with the warning, and marked; the
  // six characters stay, so that a further key is refused rather than
  // replacing them.
  function onFieldInput(event) {
    const field = event.target;
    const answer = module.limitLength(field.value, separator);
    if (answer.messages.length === 0) return;
    field.value = answer.text;
    showMessages(answer.messages);
    markField(field, Texts.tooLong);
  }

  function onFieldKeyDown(event) {
    if (event.key !== 'Enter' || event.isComposing) return;
    event.preventDefault();
    $('frmTemplate').requestSubmit();
  }

  function loadPreviousData() {
    const content = storageGet(Storage_control_file);
    if (content === null) return;
    const answer = module.loadControlFile(content);
    answer.texts.slice(0, Stored_input_count).forEach((text, k) => (fields[k].value = text));
    showMessages(answer.messages);
  }

  // As the worksheet is shown: an empty form waits in the first field; with
  // stored control figures the first patient field waits, its score
  // selected so that the next one replaces it.
  function focusWaitingField() {
    if (fields[0].value === '') {
      fields[0].focus();
      return;
    }
    const waiting = fields[Stored_input_count];
    waiting.focus();
    waiting.select();
  }

  // The first field that may not be computed: one carrying a mark, or one
  // holding a lone sign or point (marked now); null when all may.
  function refusedField() {
    for (const field of fields) if (holdsNoDigit(field.value) && !isMarked(field)) markField(field, Texts.loneSign);
    return fields.find(isMarked) ?? null;
  }

  function cmdComputeClick(event) {
    event.preventDefault();
    clearMessages();
    const refused = refusedField();
    if (refused) {
      beep();
      showMessages([{ kind: 'warning', text: Texts.computeRefused(captionOf(refused.id)) }]);
      refused.focus();
      return;
    }
    const request = {
      fields: fields.map((field) => field.value),
      comments: $('memoComments').value,
      test: $('RadioButton2').checked ? 1 : 2,
      extras: $('mnuAppendExtras').checked,
      holdsText: reportsText !== '',
      separator,
    };
    const started = performance.now();
    const run = module.runWorksheet(request);
    window.talvernTimings.lastCompute = performance.now() - started;
    if (run.controlFile !== null && !storageSet(Storage_control_file, run.controlFile))
      run.messages.push({ kind: 'warning', text: Texts.controlFileNotStored });
    if (run.failedField !== 0) {
      showMessages(run.messages);
      fields[run.failedField - 1].focus();
      return;
    }
    if (run.lines.length > 0) {
      const report = { lines: run.lines, figures: run.figures, notes: request.comments };
      keptReports.push(report);
      if (!keepReports()) run.messages.push({ kind: 'warning', text: Texts.reportsNotKept });
      showReport(report, true);
    }
    showMessages(run.messages);
  }

  // The reports of this tab, kept in its session storage so that a reload
  // shows them again; where the browser cannot keep them, leaving the page
  // asks first.
  let keptReports = [];

  // JSON has no NaN or infinities; they travel as tagged strings.
  const toStored = (key, value) => (typeof value === 'number' && !Number.isFinite(value) ? { number: String(value) } : value);
  const fromStored = (key, value) => (value && typeof value === 'object' && typeof value.number === 'string' && Object.keys(value).length === 1 ? Number(value.number) : value);

  function keepReports() {
    const kept = storageSet(Storage_reports, keptReports.length ? JSON.stringify(keptReports, toStored) : null, session);
    window.onbeforeunload = kept || keptReports.length === 0 ? null : (event) => event.preventDefault();
    return kept;
  }

  function restoreReports() {
    const stored = storageGet(Storage_reports, session);
    if (stored === null) return;
    try {
      keptReports = JSON.parse(stored, fromStored);
    } catch (e) {
      keptReports = [];
    }
    for (const report of keptReports) showReport(report, false);
    if (keptReports.length > 0) $('reportsStatus').textContent = Texts.reportsRestored(keptReports.length);
  }

  function showReport({ lines, figures, notes }, focus) {
    reportsText += lines.map((line) => line + '\n').join('');
    const article = document.createElement('article');
    article.className = 'report';
    article.tabIndex = -1;
    const count = $('reports').children.length + 1;
    article.setAttribute('aria-label', `Bericht ${count}`);
    const text = document.createElement('pre');
    text.className = 'report-text';
    text.textContent = lines.join('\n');
    article.appendChild(text);
    if (figures) article.appendChild(Picture.draw(figures, separator, count, notes));
    $('reports').appendChild(article);
    if (!focus) return;
    $('reportsStatus').textContent = '';
    article.focus();
    article.scrollIntoView({ block: 'start' });
  }

  function btnclearDataClick() {
    for (const field of fields) {
      field.value = '';
      unmarkField(field);
    }
    $('memoComments').value = '';
    clearMessages();
    storageSet(Storage_control_file, null);
    fields[0].focus();
  }

  function cmdSaveOutputClick() {
    download('results.txt', module.savedBytes(reportsText), 'text/plain');
  }

  function cmdClearResultsClick() {
    reportsText = '';
    keptReports = [];
    keepReports();
    $('reports').replaceChildren();
    $('reportsStatus').textContent = '';
  }

  // ---------------------------------------------------------------- command-line forms

  // The case series, the deficit and the power forms each run talvern-cli
  // in a background worker, with the elements named by their prefix:
  // ...Run, ...Cancel, ...Progress, ...Status, ...Messages, ...Downloads
  // and (deficit, power) ...Output.
  const workers = {};
  let workerUrl = null;

  function newWorker() {
    if (!workerUrl) {
      const source = $('talvern-module').textContent + '\n' + $('talvern-worker').textContent;
      workerUrl = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    return new Worker(workerUrl);
  }

  async function fileBytes(input) {
    const file = input.files && input.files[0];
    return file ? { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) } : null;
  }

  // Line ends in the patients file: the rows to expect, for the progress bar.
  function rowEstimate(bytes) {
    let lines = 0;
    for (let i = 0; i < bytes.length; ++i) if (bytes[i] === 10) ++lines;
    if (bytes.length > 0 && bytes[bytes.length - 1] !== 10) ++lines;
    return Math.max(lines - 1, 1);
  }

  // A number field's text for the program: a decimal comma (as a German
  // user types it) becomes a point; anything else goes as typed, for the
  // program to accept or refuse.
  function numberText(id) {
    const text = $(id).value.trim();
    return /^[-+]?\d*,\d*(?:[eE][-+]?\d+)?$/.test(text) ? text.replace(',', '.') : text;
  }

  // An option with its value in one word, so that a negative value is not
  // read as an option.
  const option = (name, value) => `${name}=${value}`;

  // A form's run area: its buttons, progress bar, status line, messages,
  // downloads and (with data-output) the table as text.
  function buildRunArea(area) {
    const prefix = area.dataset.prefix;
    const element = (tag, properties, attributes = {}) => {
      const made = Object.assign(document.createElement(tag), properties);
      for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
      return made;
    };
    const buttons = element('div', { className: 'buttons' });
    buttons.append(element('button', { type: 'submit', id: prefix + 'Run', textContent: area.dataset.caption }),
                   element('button', { type: 'button', id: prefix + 'Cancel', textContent: 'Abbrechen', disabled: true }));
    area.append(buttons,
                element('label', { htmlFor: prefix + 'Progress', textContent: 'Fortschritt' }),
                element('progress', { id: prefix + 'Progress', max: 1, value: 0 }),
                element('p', { id: prefix + 'Status' }, { role: 'status', 'aria-live': 'polite' }),
                element('pre', { id: prefix + 'Messages', className: 'messages', tabIndex: 0, hidden: true }),
                element('div', { id: prefix + 'Downloads', className: 'buttons' }));
    if ('output' in area.dataset)
      area.append(element('pre', { id: prefix + 'Output', className: 'messages output', tabIndex: 0, hidden: true }, { 'aria-label': 'Tabelle' }));
    $(prefix + 'Cancel').addEventListener('click', () => cancelJob(prefix));
  }

  // A message of the command-line program in the page's words: its files
  // by the names the user chose, its options by the captions of the
  // fields that set them, without the advice to ask for its help.
  function pageMessage(text, files) {
    for (const [internal, file] of Object.entries(files)) text = text.replaceAll('/series/' + internal, file.name);
    const caption = (name) => Texts.optionCaptions[name] ?? Texts.anOption;
    return text
      .replace(/^.*--help.*(?:\n|$)/gm, '')
      .replace(/--control:1:(\d+):/g, (match, k) => Texts.controlFigure(caption('--control'), k))
      .replace(/--decimal[ =](?:comma|point)|(?<![\w-])(?:--[a-z][a-z-]*|-o)(?![\w-])/g, (name) => `„${caption(name.replace('=', ' '))}“`);
  }

  function formStatus(prefix, text) {
    $(prefix + 'Status').textContent = text;
  }

  // Runs job = {args, files: {internal name: {name, bytes}}, outputs:
  // [{file, name, type}], expected (rows or simulations for the bar, or 0),
  // unit} and shows its outcome.
  function runJob(prefix, job) {
    const progress = $(prefix + 'Progress');
    const output = $(prefix + 'Output');
    $(prefix + 'Downloads').replaceChildren();
    $(prefix + 'Messages').hidden = true;
    if (output) output.hidden = true;
    if (job.expected > 0) progress.value = 0;
    else progress.removeAttribute('value');
    $(prefix + 'Run').disabled = true;
    $(prefix + 'Cancel').disabled = false;
    formStatus(prefix, 'Wird berechnet …');
    const started = performance.now();
    const worker = newWorker();
    workers[prefix] = worker;
    worker.onmessage = (message) => {
      const data = message.data;
      if (data.type === 'progress') {
        if (job.expected > 0) {
          progress.value = Math.min(data.rows / job.expected, 1);
          formStatus(prefix, `${data.rows} von etwa ${job.expected} ${job.unit} berechnet …`);
        } else {
          formStatus(prefix, `${data.rows} ${job.unit} berechnet …`);
        }
        return;
      }
      finishJob(prefix);
      window.talvernTimings[prefix] = performance.now() - started;
      if (data.type === 'error') {
        formStatus(prefix, 'Die Berechnung ist abgebrochen: ' + pageMessage(data.message, job.files));
        return;
      }
      progress.value = 1;
      const messages = pageMessage(data.messages, job.files);
      if (messages !== '') {
        $(prefix + 'Messages').textContent = messages;
        $(prefix + 'Messages').hidden = false;
      }
      const outcome = { 0: 'Alle Zeilen wurden berechnet.', 2: 'Einige Zeilen konnten nicht berechnet werden (Spalte error).' };
      formStatus(prefix, outcome[data.status] ?? 'Nichts wurde berechnet; siehe die Meldungen.');
      if (data.status === 1) return;
      for (const { file, name, type } of job.outputs) {
        const bytes = data.outputs[file];
        if (!bytes) continue;
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = `${name} herunterladen`;
        button.dataset.file = file;
        button.addEventListener('click', () => download(name, bytes, type));
        $(prefix + 'Downloads').appendChild(button);
      }
      if (output) {
        // The table as shown; its download keeps the program's bytes.
        output.textContent = pageMessage(new TextDecoder().decode(data.outputs[job.outputs[0].file]), job.files);
        output.hidden = false;
      }
    };
    worker.onerror = (error) => {
      finishJob(prefix);
      formStatus(prefix, 'Die Berechnung ist abgebrochen: ' + (error.message || 'Fehler im Hintergrundprozess'));
    };
    const files = Object.fromEntries(Object.entries(job.files).map(([internal, file]) => [internal, file.bytes]));
    worker.postMessage({ args: job.args, files, separator, outputs: job.outputs.map((o) => o.file) });
  }

  function finishJob(prefix) {
    if (workers[prefix]) workers[prefix].terminate();
    delete workers[prefix];
    $(prefix + 'Run').disabled = false;
    $(prefix + 'Cancel').disabled = true;
  }

  function cancelJob(prefix) {
    if (!workers[prefix]) return;
    finishJob(prefix);
    $(prefix + 'Progress').value = 0;
    formStatus(prefix, 'Abgebrochen; nichts wurde geschrieben.');
    $(prefix + 'Run').focus();
  }

  // The files a form needs, read; the first missing one is named and
  // focused. choices: [[internal name, input id, message]].
  async function readFiles(prefix, choices) {
    const files = {};
    for (const [internal, id, missing] of choices) {
      const file = await fileBytes($(id));
      if (!file) {
        formStatus(prefix, missing);
        $(id).focus();
        return null;
      }
      files[internal] = file;
    }
    return files;
  }

  const Table_types = { csv: 'text/csv', json: 'application/json' };
  const baseName = (name) => name.replace(/\.[^.]*$/, '');

  // One panel of a radio choice shown, the others hidden.
  function choosePanel(choices) {
    const show = () => {
      for (const [radio, panel] of choices) $(panel).hidden = !$(radio).checked;
    };
    for (const [radio] of choices) $(radio).addEventListener('change', show);
    show();
  }

  // ---------------------------------------------------------------- case series

  // With covariates the case series runs the adjusted tests, which have
  // neither the classical difference test nor the reports.
  const seriesWithCovariates = () => !$('controlFigures').checked && $('seriesCovariates').value.trim() !== '';

  // The choices the adjusted case series would leave without effect:
  // refused rather than ignored.
  function seriesChoicesWithoutCovariates() {
    const set = ['seriesWorseX', 'seriesWorseY', 'seriesReports'].filter((id) => $(id).checked);
    if ($('seriesFormat').value === 'excel-de') set.push('seriesFormat');
    return set;
  }

  function higherIsWorse(x, y) {
    const tasks = [$(x).checked ? 'x' : '', $(y).checked ? 'y' : ''].filter((t) => t !== '');
    return tasks.length ? [option('--higher-is-worse', tasks.join(','))] : [];
  }

  function seriesArguments() {
    const columns = $('seriesColumns').value.trim();
    const covariates = $('seriesCovariates').value.trim();
    const style = $('seriesFormat').value;
    // The module runs on the worker's one thread.
    const args = ['--threads', '1'];
    if ($('controlFigures').checked) {
      const figures = ['seriesMX', 'seriesSX', 'seriesMY', 'seriesSY', 'seriesR', 'seriesN'].map(numberText);
      args.push('--control=' + figures.join(','));
    } else if ($('controlRaw').checked) {
      args.push('--controls', '/series/controls.csv');
      // Without covariates the two names are the controls' columns alone.
      if (columns !== '') args.push(option(covariates === '' ? '--columns' : '--tasks', columns));
    } else {
      args.push('--norms', '/series/norms.json');
      if (columns !== '') args.push(option('--tasks', columns));
    }
    if (seriesWithCovariates()) args.push(option('--covariates', covariates));
    const patientColumns = $('seriesPatientColumns').value.trim();
    if (patientColumns !== '') args.push(option('--patient-columns', patientColumns));
    if ($('seriesDecimal').value !== '') args.push(option('--decimal', $('seriesDecimal').value));
    args.push('--format', style === 'json' ? 'json' : 'csv');
    if (!seriesWithCovariates()) {
      args.push(...higherIsWorse('seriesWorseX', 'seriesWorseY'), '--test', $('seriesTest').value);
      if (style === 'excel-de') args.push('--csv-style', 'excel-de');
    }
    if ($('seriesExtras').checked) args.push('--extras', option('--draws', $('seriesDraws').value.trim()), option('--seed', $('seriesSeed').value.trim()), option('--prior', $('seriesPrior').value));
    return args;
  }

  async function runSeries(event) {
    event.preventDefault();
    if (seriesWithCovariates()) {
      const refused = seriesChoicesWithoutCovariates();
      if (refused.length > 0) {
        formStatus('series', Texts.notWithCovariates(refused.map(captionOf)));
        $(refused[0]).focus();
        return;
      }
    }
    const choices = [['patients.csv', 'patientsFile', Texts.choosePatients]];
    if ($('controlRaw').checked) choices.push(['controls.csv', 'controlsFile', Texts.chooseControls]);
    if ($('controlNorms').checked) choices.push(['norms.json', 'seriesNormsFile', Texts.chooseNorms]);
    const files = await readFiles('series', choices);
    if (!files) return;
    const style = $('seriesFormat').value;
    const format = style === 'json' ? 'json' : 'csv';
    const tableName = 'table.' + format;
    const args = seriesArguments();
    args.push('-o', '/series/' + tableName);
    if ($('seriesReports').checked) args.push('--report', '/series/reports.txt');
    args.push('/series/patients.csv');
    const base = baseName(files['patients.csv'].name);
    const tableFile = style === 'excel-de' ? `${base}-ergebnisse-excel.csv` : `${base}-ergebnisse.${format}`;
    runJob('series', {
      args,
      files,
      outputs: [
        { file: tableName, name: tableFile, type: Table_types[format] },
        { file: 'reports.txt', name: `${base}-berichte.txt`, type: 'text/plain' },
      ],
      expected: rowEstimate(files['patients.csv'].bytes),
      unit: 'Zeilen',
    });
  }

  function buildSeries() {
    $('seriesForm').addEventListener('submit', runSeries);
    choosePanel([['controlFigures', 'figuresPanel'], ['controlRaw', 'rawPanel'], ['controlNorms', 'normsPanel']]);
    const showCovariateChoices = () => {
      $('columnsPanel').hidden = $('controlFigures').checked;
      $('seriesCovariateNote').hidden = !seriesWithCovariates();
      $('seriesTest').disabled = seriesWithCovariates();
    };
    for (const id of ['controlFigures', 'controlRaw', 'controlNorms']) $(id).addEventListener('change', showCovariateChoices);
    $('seriesCovariates').addEventListener('input', showCovariateChoices);
    showCovariateChoices();
    const zone = $('dropZone');
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      zone.classList.add('over');
    });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      zone.classList.remove('over');
      if (event.dataTransfer.files.length > 0) $('patientsFile').files = event.dataTransfer.files;
    });
  }

  // ---------------------------------------------------------------- deficit

  async function runDeficit(event) {
    event.preventDefault();
    const choices = [['patients.csv', 'deficitPatientsFile', Texts.choosePatients]];
    if ($('deficitRaw').checked) choices.push(['controls.csv', 'deficitControlsFile', Texts.chooseControls]);
    if ($('deficitNorms').checked) choices.push(['norms.json', 'deficitNormsFile', Texts.chooseNorms]);
    const files = await readFiles('deficit', choices);
    if (!files) return;
    const args = ['deficit'];
    if ($('deficitFigures').checked) args.push(option('--control', ['deficitMean', 'deficitSD', 'deficitN'].map(numberText).join(',')));
    if ($('deficitRaw').checked) args.push('--controls', '/series/controls.csv');
    if ($('deficitNorms').checked) args.push('--norms', '/series/norms.json');
    const idColumn = $('deficitIdColumn').value.trim();
    if (idColumn !== '') args.push(option('--id-column', idColumn));
    if ($('deficitDecimal').value !== '') args.push(option('--decimal', $('deficitDecimal').value));
    const task = $('deficitTask').value.trim();
    if (task !== '') args.push(option('--task', task));
    const covariates = $('deficitCovariates').value.trim();
    if (covariates !== '') args.push(option('--covariates', covariates));
    const format = $('deficitFormat').value;
    args.push(option('--alternative', $('deficitAlternative').value), option('--level', numberText('deficitLevel')), '--format', format);
    if ($('deficitBayes').checked) args.push('--bayes', option('--draws', $('deficitDraws').value.trim()), option('--seed', $('deficitSeed').value.trim()));
    const tableName = 'deficit.' + format;
    args.push('-o', '/series/' + tableName, '/series/patients.csv');
    runJob('deficit', {
      args,
      files,
      outputs: [{ file: tableName, name: `${baseName(files['patients.csv'].name)}-defizit.${format}`, type: Table_types[format] }],
      expected: rowEstimate(files['patients.csv'].bytes),
      unit: 'Zeilen',
    });
  }

  function buildDeficit() {
    $('deficitForm').addEventListener('submit', runDeficit);
    choosePanel([['deficitFigures', 'deficitFiguresPanel'], ['deficitRaw', 'deficitRawPanel'], ['deficitNorms', 'deficitNormsPanel']]);
  }

  // ---------------------------------------------------------------- power

  const Two_task_tests = ['udt', 'rsdt', 'bsdt'];
  const Simulated_tests = ['rsdt', 'btd', 'bsdt', 'btd-cov'];
  const Bayesian_tests = ['btd', 'bsdt', 'btd-cov'];

  function powerArguments() {
    const test = $('powerTest').value;
    const twoTasks = Two_task_tests.includes(test);
    const pair = (x, y) => (twoTasks ? `${numberText(x)},${numberText(y)}` : numberText(x));
    const args = ['power', '--test', test, option('--case', pair('powerCaseX', 'powerCaseY'))];
    if ($('powerMeanX').value.trim() !== '') args.push(option('--mean', pair('powerMeanX', 'powerMeanY')));
    if ($('powerSdX').value.trim() !== '') args.push(option('--sd', pair('powerSdX', 'powerSdY')));
    if (twoTasks) args.push(option('--r', numberText('powerR')));
    if (test === 'btd-cov') {
      if ($('powerCovariateMean').value.trim() !== '') args.push(option('--covariate', `${numberText('powerCovariateMean')},${numberText('powerCovariateSd')}`));
      args.push(option('--covariate-r', numberText('powerCovariateR')), option('--case-covariate', numberText('powerCaseCovariate')));
    }
    if ($('powerAlternative').value !== '') args.push(option('--alternative', $('powerAlternative').value));
    args.push(option('--alpha', numberText('powerAlpha')));
    if ($('powerForTarget').checked) args.push(option('--power', numberText('powerTarget')));
    else args.push(option('--n', $('powerN').value.replace(/\s+/g, '')));
    if (Simulated_tests.includes(test)) {
      // The module runs on the worker's one thread.
      args.push(option('--simulations', $('powerSimulations').value.trim()), option('--seed', $('powerSeed').value.trim()), '--threads', '1');
      if (Bayesian_tests.includes(test)) args.push(option('--draws', $('powerDraws').value.trim()));
    }
    return args;
  }

  function runPower(event) {
    event.preventDefault();
    const format = $('powerFormat').value;
    const tableName = 'power.' + format;
    const args = [...powerArguments(), '--format', format, '-o', '/series/' + tableName];
    runJob('power', {
      args,
      files: {},
      outputs: [{ file: tableName, name: `teststaerke.${format}`, type: Table_types[format] }],
      expected: 0,
      unit: 'Simulationen',
    });
  }

  // Only the fields the chosen test and question take are enabled.
  function showPowerFields() {
    const test = $('powerTest').value;
    for (const element of document.querySelectorAll('#powerForm .two-tasks')) element.hidden = !Two_task_tests.includes(test);
    for (const element of document.querySelectorAll('#powerForm .with-covariate')) element.hidden = test !== 'btd-cov';
    const simulated = Simulated_tests.includes(test);
    for (const id of ['powerSimulations', 'powerSeed']) $(id).disabled = !simulated;
    $('powerDraws').disabled = !Bayesian_tests.includes(test);
    $('powerN').disabled = !$('powerForN').checked;
    $('powerTarget').disabled = !$('powerForTarget').checked;
  }

  function buildPower() {
    $('powerForm').addEventListener('submit', runPower);
    for (const id of ['powerTest', 'powerForN', 'powerForTarget']) $(id).addEventListener('change', showPowerFields);
    showPowerFields();
  }

  // ---------------------------------------------------------------- start

  // The module would first try to fetch its own embedded binary (a data:
  // address), which the page's policy refuses; without fetch it decodes the
  // binary directly. The page itself never fetches anything.
  window.fetch = undefined;
  window.talvernTimings = {};
  const loading = performance.now();
  Talvern_module().then((loaded) => {
    module = loaded;
    buildWorksheet();
    // The method forms build their controls and run areas first.
    const shared = { separator, newWorker, workers, finishJob, formStatus, download };
    for (const build of Method_forms.builders) build(shared);
    document.querySelectorAll('.run').forEach(buildRunArea);
    buildSeries();
    buildDeficit();
    buildPower();
    loadPreviousData();
    restoreReports();
    $('loading').textContent = '';
    document.body.dataset.ready = 'true';
    window.talvernTimings.moduleReady = performance.now() - loading;
    window.talvernTimings.pageReady = performance.now();
    focusWaitingField();
  });
})();
