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
  const Field_ids = ['txtInput1', 'txtInput2', 'txtInput3', 'txtInput4', 'txtInput5', 'txtInput6', 'txtInput7', 'txtinput8'];
  const Stored_input_count = 6;
  const Paste_key = 0x16; // what the desktop's filter sees for the paste shortcut

  const $ = (id) => document.getElementById(id);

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
  let reportsText = ''; // the viewer's text: every report line ended by "\n"
  const fields = [];

  // ---------------------------------------------------------------- storage

  function storageGet(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (e) {
      return null;
    }
  }
  function storageSet(key, value) {
    try {
      if (value === null) window.localStorage.removeItem(key);
      else window.localStorage.setItem(key, value);
      return true;
    } catch (e) {
      return false;
    }
  }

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
      field.addEventListener('beforeinput', onFieldBeforeInput);
      field.addEventListener('input', onFieldInput);
      field.addEventListener('drop', (event) => event.preventDefault());
      box.append(label, field);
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

  // Text reaches a field only through characters that pass the keystroke
  // filter; a paste counts as the paste key, which the filter refuses.
  function onFieldBeforeInput(event) {
    let keys;
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText' || event.inputType === 'insertCompositionText') {
      keys = Array.from(event.data || '', (c) => c.codePointAt(0));
    } else if (event.inputType.startsWith('insert')) {
      keys = [Paste_key];
    } else {
      return; // deleting and undoing
    }
    for (const key of keys) {
      const answer = module.filterKey(key, separator);
      if (answer.key === 0) {
        event.preventDefault();
        showMessages(answer.messages);
        return;
      }
    }
  }

  // A text longer than the limit is cut, with the worksheet's warning, and
  // selected so that the next keystroke replaces it.
  function onFieldInput(event) {
    const field = event.target;
    const answer = module.limitLength(field.value, separator);
    if (answer.messages.length === 0) return;
    field.value = answer.text;
    field.select();
    showMessages(answer.messages);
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

  function cmdComputeClick(event) {
    event.preventDefault();
    clearMessages();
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
      run.messages.push({ kind: 'warning', text: 'Die Kontrolldaten konnten im Browser nicht gespeichert werden.' });
    showMessages(run.messages);
    if (run.failedField !== 0) {
      fields[run.failedField - 1].focus();
      return;
    }
    if (run.lines.length > 0) addReport(run.lines, run.figures);
  }

  function addReport(lines, figures) {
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
    if (figures) article.appendChild(Picture.draw(figures, separator));
    $('reports').appendChild(article);
    article.focus();
    article.scrollIntoView({ block: 'start' });
  }

  function btnclearDataClick() {
    for (const field of fields) field.value = '';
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
    $('reports').replaceChildren();
  }

  // ---------------------------------------------------------------- case series

  let worker = null;
  let workerUrl = null;

  function seriesWorker() {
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

  function seriesArguments(controlsName) {
    const args = [];
    if ($('controlRaw').checked) {
      args.push('--controls', '/series/' + controlsName);
      if ($('seriesColumns').value.trim() !== '') args.push('--columns', $('seriesColumns').value.trim());
    } else {
      const figures = ['seriesMX', 'seriesSX', 'seriesMY', 'seriesSY', 'seriesR', 'seriesN'].map((id) => $(id).value.trim().replace(',', '.'));
      args.push('--control=' + figures.join(','));
    }
    // The module runs on the worker's one thread.
    args.push('--threads', '1', '--test', $('seriesTest').value, '--format', $('seriesFormat').value);
    if ($('seriesExtras').checked) args.push('--extras', '--draws', $('seriesDraws').value.trim(), '--seed', $('seriesSeed').value.trim(), '--prior', $('seriesPrior').value);
    return args;
  }

  function seriesStatus(text) {
    $('seriesStatus').textContent = text;
  }

  async function runSeries(event) {
    event.preventDefault();
    const patients = await fileBytes($('patientsFile'));
    const controls = $('controlRaw').checked ? await fileBytes($('controlsFile')) : null;
    $('seriesDownloads').replaceChildren();
    $('seriesMessages').hidden = true;
    if (!patients) {
      seriesStatus('Bitte wählen Sie eine Patientendatei.');
      $('patientsFile').focus();
      return;
    }
    if ($('controlRaw').checked && !controls) {
      seriesStatus('Bitte wählen Sie die Datei mit den Rohwerten der Kontrollgruppe.');
      $('controlsFile').focus();
      return;
    }
    const format = $('seriesFormat').value;
    const tableName = 'table.' + format;
    const args = seriesArguments('controls.csv');
    args.push('-o', '/series/' + tableName);
    if ($('seriesReports').checked) args.push('--report', '/series/reports.txt');
    args.push('/series/' + 'patients.csv');
    const files = { 'patients.csv': patients.bytes };
    if (controls) files['controls.csv'] = controls.bytes;

    const expected = rowEstimate(patients.bytes);
    const progress = $('seriesProgress');
    progress.value = 0;
    $('seriesRun').disabled = true;
    $('seriesCancel').disabled = false;
    seriesStatus('Die Fallserie wird berechnet …');
    const started = performance.now();
    worker = seriesWorker();
    worker.onmessage = (message) => {
      const data = message.data;
      if (data.type === 'progress') {
        progress.value = Math.min(data.rows / expected, 1);
        seriesStatus(`${data.rows} von etwa ${expected} Zeilen berechnet …`);
        return;
      }
      finishSeries();
      window.talvernTimings.lastSeries = performance.now() - started;
      if (data.type === 'error') {
        seriesStatus('Die Berechnung ist abgebrochen: ' + data.message);
        return;
      }
      progress.value = 1;
      const messages = data.messages.replaceAll('/series/patients.csv', patients.name).replaceAll('/series/controls.csv', controls ? controls.name : '');
      if (messages !== '') {
        $('seriesMessages').textContent = messages;
        $('seriesMessages').hidden = false;
      }
      const outcome = { 0: 'Alle Zeilen wurden berechnet.', 2: 'Einige Zeilen konnten nicht berechnet werden (Spalte error).' };
      seriesStatus(outcome[data.status] ?? 'Nichts wurde berechnet; siehe die Meldungen.');
      if (data.status === 1) return;
      const base = patients.name.replace(/\.[^.]*$/, '');
      for (const [name, bytes] of Object.entries(data.outputs)) {
        const button = document.createElement('button');
        button.type = 'button';
        const fileName = name === 'reports.txt' ? `${base}-berichte.txt` : `${base}-ergebnisse.${format}`;
        button.textContent = `${fileName} herunterladen`;
        button.dataset.file = name;
        button.addEventListener('click', () => download(fileName, bytes, name.endsWith('.json') ? 'application/json' : 'text/plain'));
        $('seriesDownloads').appendChild(button);
      }
    };
    worker.onerror = (error) => {
      finishSeries();
      seriesStatus('Die Berechnung ist abgebrochen: ' + (error.message || 'Fehler im Hintergrundprozess'));
    };
    worker.postMessage({ args, files, separator, outputs: [tableName, 'reports.txt'] });
  }

  function finishSeries() {
    if (worker) worker.terminate();
    worker = null;
    $('seriesRun').disabled = false;
    $('seriesCancel').disabled = true;
  }

  function cancelSeries() {
    if (!worker) return;
    finishSeries();
    $('seriesProgress').value = 0;
    seriesStatus('Abgebrochen; nichts wurde geschrieben.');
    $('seriesRun').focus();
  }

  function buildSeries() {
    $('seriesForm').addEventListener('submit', runSeries);
    $('seriesCancel').addEventListener('click', cancelSeries);
    const showSource = () => {
      $('figuresPanel').hidden = $('controlRaw').checked;
      $('rawPanel').hidden = !$('controlRaw').checked;
    };
    $('controlFigures').addEventListener('change', showSource);
    $('controlRaw').addEventListener('change', showSource);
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
    buildSeries();
    loadPreviousData();
    $('loading').textContent = '';
    document.body.dataset.ready = 'true';
    window.talvernTimings.moduleReady = performance.now() - loading;
    window.talvernTimings.pageReady = performance.now();
    focusWaitingField();
  });
})();
