// What the method forms (change over time, base rates, profile) share: each
// builds its controls from its own table of texts, checks its fields before
// it runs and marks a refused one with the reason beside it, and calls its
// binding in the background worker with progress and "Abbrechen". The page
// (app.js) hands each form's builder its helpers once the module is loaded.
'use strict';

const Method_forms = (() => {
  const builders = [];
  const $ = (id) => document.getElementById(id);

  const Texts = {
    notANumber: (caption) => `„${caption}“ ist keine Zahl. Bitte den Wert prüfen und korrigieren.`,
    notWhole: (caption) => `„${caption}“ muss eine ganze Zahl sein.`,
    chooseFile: (caption) => `Bitte wählen Sie eine Datei: „${caption}“.`,
    computing: 'Wird berechnet …',
    stopped: 'Die Berechnung ist abgebrochen: ',
    workerFault: 'Fehler im Hintergrundprozess',
    download: (name) => `${name} herunterladen`,
    refusedStatus: 'Nicht berechnet: ein Feld ist markiert.',
    cell: (row, column, cell) => `Zeile ${row + 1}, Wert ${column + 1} der Matrix ist keine Zahl: „${cell}“.`,
    matrixFaults: {
      empty: () => 'Die Matrix ist leer.',
      not_square: (row, column) => `Zeile ${row + 1} hat ${column} Werte; die Matrix muss quadratisch sein.`,
      diagonal_not_one: (row) => `Auf der Diagonale (Test ${row + 1}) muss 1 stehen.`,
      out_of_range: (row, column) => `Zeile ${row + 1}, Spalte ${column + 1}: eine Korrelation liegt zwischen -1 und 1.`,
      not_symmetric: (row, column) => `Zeile ${row + 1}, Spalte ${column + 1} weicht von Zeile ${column + 1}, Spalte ${row + 1} ab: die Matrix muss symmetrisch sein.`,
      not_positive_definite: (row) => `Test ${row + 1} ist (fast) eine gewichtete Summe der Tests davor: die Matrix ist nicht positiv definit.`,
    },
  };

  function element(tag, properties = {}, attributes = {}) {
    const made = Object.assign(document.createElement(tag), properties);
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
    return made;
  }

  // ---------------------------------------------------------------- controls

  // A labelled control in a two-column grid, with the place for its note.
  function labelled(grid, control, caption) {
    const note = element('span', { id: control.id + '-note', className: 'field-note' });
    control.setAttribute('aria-describedby', note.id);
    grid.append(element('label', { htmlFor: control.id, textContent: caption }), control, note);
    return control;
  }
  const input = (grid, id, caption, value = '', mode = 'decimal') =>
    labelled(grid, element('input', { id, value, autocomplete: 'off', spellcheck: false }, { inputmode: mode }), caption);
  function select(grid, id, caption, choices) {
    const list = element('select', { id });
    for (const [value, text] of choices) list.append(element('option', { value, textContent: text }));
    return labelled(grid, list, caption);
  }
  const fileInput = (grid, id, caption, accept = '.csv,.txt,text/csv,text/plain') =>
    labelled(grid, element('input', { id, type: 'file', accept }), caption);
  const textArea = (grid, id, caption, rows = 5) =>
    labelled(grid, element('textarea', { id, rows, spellcheck: false }, { autocomplete: 'off' }), caption);
  function checkbox(grid, id, caption) {
    const box = element('input', { id, type: 'checkbox' });
    const label = element('label');
    label.append(box, ' ' + caption);
    grid.append(label);
    return box;
  }
  // Radio buttons in a fieldset, each showing its own panel. choices:
  // [[id, caption, panel]]; the first is chosen.
  function radios(fieldset, name, choices) {
    const buttons = choices.map(([id, caption]) => {
      const button = element('input', { type: 'radio', name, id, value: id });
      const label = element('label');
      label.append(button, ' ' + caption);
      fieldset.append(label);
      return button;
    });
    buttons[0].checked = true;
    const show = () => choices.forEach(([, , panel], k) => ($(panel).hidden = !buttons[k].checked));
    for (const button of buttons) button.addEventListener('change', show);
    return show;
  }
  const grid = (id, hidden = false) => element('div', { id, className: 'options', hidden });

  // The form's run area, built by the page like the other forms'.
  const runArea = (prefix, caption) => element('div', { className: 'run' }, { 'data-prefix': prefix, 'data-caption': caption });

  // ---------------------------------------------------------------- checks

  class Refused extends Error {
    constructor(id, text) {
      super(text);
      this.id = id;
    }
  }
  const captionOf = (id) => $(id).labels[0].textContent.trim().replace(/:$/, '');

  function mark(id, text) {
    $(id).setAttribute('aria-invalid', 'true');
    $(id + '-note').textContent = text;
  }
  function clearMarks(form) {
    for (const field of form.querySelectorAll('[aria-invalid]')) field.removeAttribute('aria-invalid');
    for (const note of form.querySelectorAll('.field-note')) note.textContent = '';
  }

  // A number as typed: a decimal comma or point, an exponent, blanks around.
  function numberOf(id) {
    const text = $(id).value.trim().replace(/^([-+]?\d*),(\d*(?:[eE][-+]?\d+)?)$/, '$1.$2');
    return /^[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?$/.test(text) ? Number(text) : NaN;
  }
  function number(id) {
    const value = numberOf(id);
    if (!Number.isFinite(value)) throw new Refused(id, Texts.notANumber(captionOf(id)));
    return value;
  }
  function whole(id) {
    const value = number(id);
    if (!Number.isInteger(value)) throw new Refused(id, Texts.notWhole(captionOf(id)));
    return value;
  }
  // A seed: a whole number of up to 20 digits, kept as text (64 bits).
  function seed(id) {
    const text = $(id).value.trim();
    if (!/^\d{1,20}$/.test(text) || BigInt(text) >= 2n ** 64n) throw new Refused(id, Texts.notWhole(captionOf(id)));
    return text;
  }
  async function file(id) {
    const chosen = $(id).files && $(id).files[0];
    if (!chosen) throw new Refused(id, Texts.chooseFile(captionOf(id)));
    return { name: chosen.name, bytes: new Uint8Array(await chosen.arrayBuffer()) };
  }

  // Reads the form's request (read may throw Refused), marks a refused
  // field and focuses it; null then.
  async function requestOf(form, prefix, page, read) {
    clearMarks(form);
    try {
      return await read();
    } catch (refused) {
      if (!(refused instanceof Refused)) throw refused;
      refuse(prefix, page, refused.id, refused.message);
      return null;
    }
  }
  function refuse(prefix, page, id, text) {
    mark(id, text);
    page.formStatus(prefix, Texts.refusedStatus);
    $(id).focus();
  }

  // A pasted matrix's cell that is no number, and a correlation matrix's
  // first fault, in words.
  const matrixCellText = ({ row, column, cell }) => Texts.cell(row, column, cell);
  const matrixFaultText = ({ fault, row, column }) => Texts.matrixFaults[fault](row, column);

  // ---------------------------------------------------------------- running

  // Calls module[call](request, progress) in a worker. expected: the
  // progress count of a whole run (0: unknown); show(answer) when done.
  function run(page, prefix, call, request, { expected, unit, show }) {
    const progress = $(prefix + 'Progress');
    $(prefix + 'Downloads').replaceChildren();
    $(prefix + 'Messages').hidden = true;
    if (expected > 0) progress.value = 0;
    else progress.removeAttribute('value');
    $(prefix + 'Run').disabled = true;
    $(prefix + 'Cancel').disabled = false;
    page.formStatus(prefix, Texts.computing);
    const worker = page.newWorker();
    page.workers[prefix] = worker;
    worker.onmessage = ({ data }) => {
      if (data.type === 'progress') {
        if (expected > 0) progress.value = Math.min(data.rows / expected, 1);
        page.formStatus(prefix, unit(data.rows));
        return;
      }
      page.finishJob(prefix);
      if (data.type === 'error') {
        page.formStatus(prefix, Texts.stopped + data.message);
        return;
      }
      progress.value = 1;
      page.formStatus(prefix, '');
      show(data.answer);
    };
    worker.onerror = (error) => {
      page.finishJob(prefix);
      page.formStatus(prefix, Texts.stopped + (error.message || Texts.workerFault));
    };
    worker.postMessage({ call, request });
  }

  // The reader's notes or its fault, in the form's message area.
  function showMessages(prefix, text) {
    $(prefix + 'Messages').textContent = text;
    $(prefix + 'Messages').hidden = text === '';
  }

  function offerDownload(page, prefix, name, text) {
    const button = element('button', { type: 'button', textContent: Texts.download(name) });
    button.addEventListener('click', () => page.download(name, text, 'text/csv'));
    $(prefix + 'Downloads').append(button);
  }

  // ---------------------------------------------------------------- results

  // A figure as the reports print it: fixed decimals with the page's mark.
  function fixed(value, digits, separator) {
    if (!Number.isFinite(value)) return '–';
    return value.toFixed(digits).replace('.', separator);
  }
  // A table of rows of texts under a header.
  function table(header, rows, caption) {
    const made = element('table', { className: 'figures-table' });
    if (caption) made.append(element('caption', { textContent: caption }));
    const head = element('tr');
    for (const text of header) head.append(element('th', { textContent: text }, { scope: 'col' }));
    const thead = element('thead');
    thead.append(head);
    made.append(thead);
    const body = element('tbody');
    for (const row of rows) {
      const line = element('tr');
      for (const text of row) line.append(element('td', { textContent: text }));
      body.append(line);
    }
    made.append(body);
    return made;
  }

  return {
    register: (build) => builders.push(build),
    builders,
    element,
    input,
    select,
    fileInput,
    textArea,
    checkbox,
    radios,
    grid,
    runArea,
    Refused,
    captionOf,
    mark,
    number,
    numberOf,
    whole,
    seed,
    file,
    requestOf,
    refuse,
    run,
    offerDownload,
    showMessages,
    fixed,
    matrixCellText,
    matrixFaultText,
    table,
  };
})();
