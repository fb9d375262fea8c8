// The page over the core: it hands the typed text to the core and shows
// what the core gives back. It reads, lists and checks nothing itself.
'use strict';

const page = (() => {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const $ = (id) => document.getElementById(id);
  const edit = $('edit'), memo = $('memo'), rows = $('memo-rows'), spacer = $('memo-spacer');
  const message = $('message'), memoCount = $('memo-count');
  let core = null;
  const ready = Lab7Core().then((module) => { core = module; });

  // Strings in and out of the module's memory, as UTF-8.
  function withText(text, use) {
    const bytes = encoder.encode(text);
    const at = core._malloc(bytes.length + 1);
    core.HEAPU8.set(bytes, at);
    try {
      return use(at, bytes.length);
    } finally {
      core._free(at);
    }
  }
  function result(at) {
    const size = core._lab7_result_size();
    return decoder.decode(core.HEAPU8.subarray(at, at + size));
  }

  // The memo: only the rows in sight are in the document. A listing taller
  // than a browser lets an element be is scrolled through in proportion.
  const kMaxSpacer = 8e6;
  let lineCount = 0;
  function rowHeight() {
    return parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--row')) || 14;
  }
  function showRows() {
    const h = rowHeight();
    const inSight = Math.ceil(memo.clientHeight / h) + 1;
    const full = lineCount * h;
    const height = Math.min(full, kMaxSpacer);
    spacer.style.height = height + 'px';
    let first;
    if (full <= kMaxSpacer) {
      first = Math.floor(memo.scrollTop / h);
    } else {
      const room = Math.max(1, height - memo.clientHeight);
      first = Math.floor(Math.min(1, memo.scrollTop / room) * Math.max(0, lineCount - inSight + 1));
    }
    first = Math.max(0, Math.min(first, Math.max(0, lineCount - 1)));
    const text = lineCount === 0 ? '' : result(core._lab7_lines(first, inSight));
    const lines = text === '' ? [] : text.slice(0, -1).split('\n');
    rows.replaceChildren(...lines.map((line) => {
      const row = document.createElement('div');
      row.textContent = line;
      return row;
    }));
    rows.style.top = (full <= kMaxSpacer ? first * h : memo.scrollTop) + 'px';
  }
  memo.addEventListener('scroll', showRows);
  new ResizeObserver(showRows).observe(memo);

  // The whole listing as lab7-list writes it, final line break included.
  function memoText() {
    return lineCount === 0 ? '' : result(core._lab7_lines(0, lineCount));
  }
  memo.addEventListener('keydown', (event) => {
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a') {
      event.preventDefault();
      memo.classList.add('all-selected');
    }
  });
  memo.addEventListener('blur', () => memo.classList.remove('all-selected'));
  document.addEventListener('copy', (event) => {
    if (document.activeElement !== memo || !memo.classList.contains('all-selected')) return;
    event.clipboardData.setData('text/plain', memoText());
    event.preventDefault();
  });

  // The input box is one line, as the form's: Enter builds nothing there,
  // and a pasted text keeps its line breaks, which the core then refuses.
  edit.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') event.preventDefault();
  });

  function say(text) {
    message.textContent = text;
  }

  // «Построить дерево»: the memo is emptied, then filled or a message said.
  function build() {
    say('');
    let built;
    try {
      built = withText(edit.value, (at, size) => core._lab7_build(at, size));
    } catch (error) {
      lineCount = 0;
      showRows();
      say('Не хватило памяти, чтобы построить дерево и показать результат. ' +
          'Текст в поле ввода сохранён.');
      return false;
    }
    lineCount = core._lab7_line_count();
    memo.scrollTop = 0;
    memo.scrollLeft = 0;
    memo.classList.remove('all-selected');
    showRows();
    memoCount.textContent = built ? `Строк: ${lineCount}` : '';
    if (!built) say(result(core._lab7_message()));
    return built;
  }
  $('build').addEventListener('click', () => { if (core) build(); else ready.then(build); });

  return { ready, build, memoText, message: () => message.textContent };
})();
