// The page over the core: it hands the typed text to the core and shows
// what the core gives back. It reads, lists and checks nothing itself.
'use strict';

const page = (() => {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const $ = (id) => document.getElementById(id);
  const edit = $('edit'), memo = $('memo'), rows = $('memo-rows'), spacer = $('memo-spacer');
  const message = $('message'), memoCount = $('memo-count');
  const picture = $('picture'), panel = $('tree-panel'), selection = $('selection');
  let core = null;
  // The core, started afresh after it ran out of memory: a module that
  // stopped half way through a build is not called again.
  const start = () => {
    core = null;
    return Lab7Core().then((module) => { core = module; });
  };
  let ready = start();

  // Strings in and out of the module's memory, as UTF-8.
  function withText(text, use) {
    // Straight into the module's memory: at most 3 bytes a UTF-16 unit.
    const room = 3 * text.length + 1;
    const at = core._malloc(room);
    const { written } = encoder.encodeInto(text, core.HEAPU8.subarray(at, at + room));
    try {
      return use(at, written);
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
  let litLine = -1;  // the memo's line of the selected node or the step
  // Brings line i into sight and lights it.
  function lightLine(i) {
    litLine = i;
    if (i >= 0) {
      const h = rowHeight();
      const full = lineCount * h;
      if (full <= kMaxSpacer) {
        const top = i * h;
        if (top < memo.scrollTop || top + h > memo.scrollTop + memo.clientHeight) {
          memo.scrollTop = Math.max(0, top - memo.clientHeight / 2);
        }
      } else {
        const room = Math.max(1, kMaxSpacer - memo.clientHeight);
        const fit = wholeRows(h);
        const first = Math.max(0, Math.min(lineCount - fit, i - Math.floor(fit / 2)));
        memo.scrollTop = room * first / Math.max(1, lineCount - fit);
      }
    }
    showRows();
  }
  function rowHeight() {
    return parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--row')) || 14;
  }
  // The rows wholly in sight.
  function wholeRows(h) {
    return Math.max(1, Math.floor(memo.clientHeight / h));
  }
  function showRows() {
    const h = rowHeight();
    let inSight = Math.ceil(memo.clientHeight / h) + 1;
    const full = lineCount * h;
    const height = Math.min(full, kMaxSpacer);
    spacer.style.height = height + 'px';
    let first;
    if (full <= kMaxSpacer) {
      first = Math.floor(memo.scrollTop / h);
    } else {
      // The rows stand at the scroll's top: only those wholly in sight, or
      // they would lengthen the scroll and hide the last line at its end.
      const room = Math.max(1, height - memo.clientHeight);
      inSight = wholeRows(h);
      first = Math.round(Math.min(1, memo.scrollTop / room) * (lineCount - inSight));
    }
    first = Math.max(0, Math.min(first, Math.max(0, lineCount - 1)));
    const text = lineCount === 0 ? '' : result(core._lab7_lines(first, inSight));
    const lines = text === '' ? [] : text.slice(0, -1).split('\n');
    rows.replaceChildren(...lines.map((line, i) => {
      const row = document.createElement('div');
      row.textContent = line;
      row.dataset.line = first + i;
      if (first + i === litLine) row.className = 'lit';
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
  let builtText = null;  // the text of the last build that gave a tree
  // `refresh`: a picture in sight is drawn anew for the new tree.
  function build(refresh = true) {
    say('');
    let built;
    const text = edit.value;
    try {
      built = withText(text, (at, size) => core._lab7_build(at, size));
    } catch (error) {
      ready = start();
      lineCount = 0;
      builtText = null;
      panel.hidden = true;
      view.nodes = 0;
      player = null;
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
    litLine = -1;
    if (built) builtText = text;
    if (!built) say(result(core._lab7_message()));
    else if (refresh && !panel.hidden) showTree();
    return built;
  }
  $('build').addEventListener('click', () => { if (core) build(); else ready.then(build); });

  // The picture of the last build, beside the form: what is drawn, and
  // where, the core says (FindInSight); this only paints it.
  const view = { kind: 0, unit: 40, level: 48, ox: 0, oy: 0, nodes: 0, width: 0, levels: 0 };
  let selected = -1;  // rank
  let drawn = [];     // [rank, x, y] of the nodes painted last
  let playing = null;
  // { steps, used } once the walks are recorded; `used` once the player is:
  // until then the picture shows the tree built, as the window's does, not
  // the reader's step 0 with every node still veiled.
  let player = null;
  const kMargin = 24;

  function numbers(at, count) {
    return new Int32Array(core.HEAPU8.buffer, at, count);
  }
  function withRanks(ranks, use) {
    const at = core._malloc(ranks.length * 4 + 4);
    new Uint32Array(core.HEAPU8.buffer, at, ranks.length).set(ranks);
    try {
      return use(at, ranks.length);
    } finally {
      core._free(at);
    }
  }

  function fit() {
    const w = picture.clientWidth, h = picture.clientHeight;
    const width = Math.max(view.width, 1), levels = Math.max(view.levels - 1, 1);
    view.unit = Math.min(80, (w - 2 * kMargin) / width);
    view.level = Math.min(64, (h - 2 * kMargin) / levels);
    view.ox = (w - view.width * view.unit) / 2;
    view.oy = view.levels === 1 ? h / 2 : kMargin;
    draw();
  }
  function zoom(factor, cx = picture.clientWidth / 2, cy = picture.clientHeight / 2) {
    const unit = Math.min(640, Math.max(1e-7, view.unit * factor));
    const level = Math.min(160, Math.max(1e-7, view.level * factor));
    view.ox = cx - (cx - view.ox) * unit / view.unit;
    view.oy = cy - (cy - view.oy) * level / view.level;
    view.unit = unit;
    view.level = level;
    draw();
  }
  function pan(dx, dy) {
    view.ox += dx;
    view.oy += dy;
    draw();
  }

  let frameAsked = false;
  function draw() {
    if (frameAsked) return;
    frameAsked = true;
    requestAnimationFrame(() => {
      frameAsked = false;
      paint();
    });
  }

  // The core's palette, read once the core is there: the memo line's path
  // teal, ListPaths' own path and its marks violet and dashed, as the
  // window and the SVG draw them. White on teal, for its contrast.
  let colours = null;
  const translucent = (rgb, alpha) => rgb.replace(/^rgb\((.*)\)$/, `rgba($1,${alpha})`);
  function readColours() {
    const p = JSON.parse(result(core._lab7_palette()));
    return { ...p, litText: 'white', stack: translucent(p.stack, 0.9), veil: translucent(p.veil, 0.85) };
  }
  let lastPaintMs = 0;
  function paint() {
    const started = performance.now();
    if (colours === null) {
      colours = readColours();
      showLegend();
    }
    const ratio = window.devicePixelRatio || 1;
    const w = picture.clientWidth, h = picture.clientHeight;
    if (picture.width !== Math.round(w * ratio) || picture.height !== Math.round(h * ratio)) {
      picture.width = Math.round(w * ratio);
      picture.height = Math.round(h * ratio);
    }
    const g = picture.getContext('2d');
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = colours.back;
    g.fillRect(0, 0, w, h);
    drawn = [];
    if (view.nodes === 0 || !core) return;
    const at = core._lab7_in_sight(view.kind, -view.ox / view.unit, (w - view.ox) / view.unit,
                                   -view.oy / view.level, (h - view.oy) / view.level,
                                   view.unit, view.level);
    const head = numbers(at, 2);
    const n = head[0], m = head[1];
    const all = numbers(at, 2 + 3 * n + 4 * m);
    const sx = (x2) => view.ox + x2 / 2 * view.unit;
    const sy = (d) => view.oy + d * view.level;
    g.strokeStyle = colours.edge;
    g.lineWidth = 1;
    g.beginPath();
    for (let i = 0, e = 2 + 3 * n; i < m; ++i, e += 4) {
      g.moveTo(sx(all[e]), sy(all[e + 1]));
      g.lineTo(sx(all[e + 2]), sy(all[e + 3]));
    }
    g.stroke();
    const ranks = new Uint32Array(n);
    for (let i = 0; i < n; ++i) {
      ranks[i] = all[2 + 3 * i];
      drawn.push([all[2 + 3 * i], sx(all[3 + 3 * i]), sy(all[4 + 3 * i])]);
    }
    let marks = null;
    if (player && player.used) {
      // The edges down to nodes not made yet go behind the veil with them.
      const veils = new Uint8Array(core.HEAPU8.buffer, core._lab7_edge_veils(), m).slice();
      const edges = numbers(at, 2 + 3 * n + 4 * m);  // anew: the call may grow the memory
      g.beginPath();
      for (let i = 0, e = 2 + 3 * n; i < m; ++i, e += 4) {
        if (!veils[i]) continue;
        g.moveTo(sx(edges[e]), sy(edges[e + 1]));
        g.lineTo(sx(edges[e + 2]), sy(edges[e + 3]));
      }
      g.strokeStyle = colours.veil;
      g.lineWidth = 3;
      g.stroke();
      g.lineWidth = 1;
      marks = withRanks(ranks, (p, c) => new Uint8Array(core.HEAPU8.buffer, core._lab7_step_marks(p, c), c).slice());
      paintPath(g, sx, sy);
    }
    const named = view.unit >= 12 && view.level >= 22;
    let names = null;
    if (named && n > 0 && n < 20000) {
      names = withRanks(ranks, (p, c) => result(core._lab7_names(p, c))).slice(0, -1).split('\n');
    }
    g.font = '13px "Liberation Sans", Arial, sans-serif';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    const r = Math.max(1, Math.min(5, view.unit / 3, view.level / 3));
    for (let i = 0; i < n; ++i) {
      const [rank, x, y] = drawn[i];
      const mark = marks ? marks[i] : 0;
      const lit = rank === selected;
      let boxed = false;
      if (names) {
        const text = names[i];
        const tw = g.measureText(text).width;
        const half = tw / 2 + 5;
        if (2 * half <= view.unit * 0.98 || n < 2) {
          boxed = true;
          g.beginPath();
          g.roundRect(x - half, y - 10, 2 * half, 20, 4);
          g.fillStyle = mark & 4 ? colours.stack : lit ? colours.lit : colours.fill;
          g.fill();
          g.strokeStyle = colours.edge;
          g.stroke();
          g.fillStyle = lit && !(mark & 4) ? colours.litText : colours.text;
          g.fillText(text, x, y);
          if (mark & 1) {
            g.font = 'bold 20px "Liberation Sans", Arial, sans-serif';
            g.fillStyle = colours.visited;
            g.fillText('\u2022', x - half - 7, y - 11);
            g.font = '13px "Liberation Sans", Arial, sans-serif';
          }
          if (mark & 8) ring(g, x, y, half + 4, 14);
          if (mark & 16) { g.fillStyle = colours.veil; g.fillRect(x - half - 2, y - 12, 2 * half + 4, 24); }
        }
      }
      if (!boxed) {
        g.fillStyle = mark & 16 ? colours.veil : mark & 4 ? 'rgb(60, 110, 200)' : lit ? colours.lit : colours.edge;
        if (r >= 2.5) {
          g.beginPath();
          g.arc(x, y, r, 0, 2 * Math.PI);
          g.fill();
        } else {
          g.fillRect(x - r, y - r, 2 * r, 2 * r);
        }
        if (mark & 8) ring(g, x, y, r + 5, r + 5);
        if (lit) ring(g, x, y, r + 3, r + 3, colours.lit);
      }
    }
    lastPaintMs = performance.now() - started;
    if (shownAt !== null) {
      firstFrameMs = performance.now() - shownAt;
      shownAt = null;
    }
    frameTimes.push(lastPaintMs);
    if (frameTimes.length > 1000) frameTimes.shift();
  }
  const frameTimes = [];
  // The legend: the words of the marks this picture draws, from the core's
  // one list (the window's legend has the memo line's path and the stubs
  // too), each beside a sample drawn as the picture draws its mark.
  function showLegend() {
    const words = result(core._lab7_legend()).split('\n');
    const shown = [[0, 'cur'], [1, 'selected'], [2, 'stacked'], [3, 'path'], [5, 'visited'], [6, 'veiled']];
    const rows = $('legend-rows');
    rows.textContent = '';
    for (const [index, mark] of shown) {
      const row = document.createElement('li');
      const sample = document.createElement('canvas');
      sample.width = 30;
      sample.height = 18;
      sample.setAttribute('aria-hidden', 'true');
      paintSample(sample.getContext('2d'), mark);
      row.append(sample, words[index]);
      rows.append(row);
    }
  }
  function paintSample(g, mark) {
    const node = (fill) => {
      g.beginPath();
      g.ellipse(15, 9, 8, 5, 0, 0, 2 * Math.PI);
      g.fillStyle = fill;
      g.fill();
      g.strokeStyle = colours.edge;
      g.stroke();
    };
    if (mark === 'path') {
      g.beginPath();
      g.moveTo(3, 15);
      g.lineTo(27, 3);
      g.strokeStyle = colours.path;
      g.lineWidth = 4;
      g.setLineDash([6, 4]);
      g.stroke();
      return;
    }
    node(mark === 'selected' ? colours.lit : mark === 'stacked' ? colours.stack : colours.fill);
    if (mark === 'cur') ring(g, 15, 9, 12, 8);
    if (mark === 'selected') ring(g, 15, 9, 12, 8, colours.lit);
    if (mark === 'visited') {
      g.font = 'bold 16px "Liberation Sans", Arial, sans-serif';
      g.fillStyle = colours.visited;
      g.fillText('\u2022', 1, 8);
    }
    if (mark === 'veiled') {
      g.fillStyle = colours.veil;
      g.fillRect(0, 0, 30, 18);
    }
  }
  function ring(g, x, y, rx, ry, colour = colours.ring) {
    g.beginPath();
    g.ellipse(x, y, rx, ry, 0, 0, 2 * Math.PI);
    g.strokeStyle = colour;
    g.lineWidth = 2.5;
    g.stroke();
    g.lineWidth = 1;
  }
  function paintPath(g, sx, sy) {
    const at = core._lab7_path(view.kind);
    const count = numbers(at, 1)[0];
    if (count < 2) return;
    const p = numbers(at, 1 + 2 * count);
    g.beginPath();
    g.moveTo(sx(p[1]), sy(p[2]));
    for (let i = 1; i < count; ++i) g.lineTo(sx(p[1 + 2 * i]), sy(p[2 + 2 * i]));
    g.strokeStyle = colours.path;
    g.lineWidth = 5;
    g.lineCap = 'round';
    g.setLineDash([12, 7]);
    g.stroke();
    g.setLineDash([]);
    g.lineWidth = 1;
  }

  // The selected node: its facts under the picture, its line lit in the memo.
  function select(rank, from) {
    selected = rank;
    if (rank < 0) {
      selection.textContent = `Узлов: ${view.nodes}. Щёлкните узел или выберите строку в поле вывода.`;
    } else {
      const facts = numbers(core._lab7_node_facts(rank), 4);
      const name = withRanks([rank], (p, c) => result(core._lab7_names(p, c))).slice(0, -1);
      const counted = ['детей нет', 'один ребёнок', 'двое детей'][facts[3]];
      const shown = [...name].length > 64 ? `${[...name].slice(0, 60).join('')}…» (длина имени ${[...name].length})` : name + '»';
      const line = from !== undefined ? from : core._lab7_line_of(rank, 0);
      selection.textContent = `Узел «${shown}: глубина ${facts[2]}, ${counted}, строка ${line + 1} в поле вывода.`;
      if (from === undefined) lightLine(line); else lightLine(from);
      const x = view.ox + facts[view.kind] / 2 * view.unit, y = view.oy + facts[2] * view.level;
      if (x < 0 || x > picture.clientWidth || y < 0 || y > picture.clientHeight) {
        pan(picture.clientWidth / 2 - x, picture.clientHeight / 2 - y);
      }
    }
    draw();
  }
  picture.addEventListener('click', (event) => {
    const box = picture.getBoundingClientRect();
    const x = event.clientX - box.left, y = event.clientY - box.top;
    let best = -1, bestDistance = Infinity;
    for (const [rank, nx, ny] of drawn) {
      const d = Math.hypot(nx - x, ny - y);
      if (d < bestDistance) { best = rank; bestDistance = d; }
    }
    if (best >= 0 && bestDistance <= Math.max(12, view.unit / 2)) {
      select(best);
      if (!$('asking').hidden && !$('quiz-node').disabled) {
        $('quiz-node').value = withRanks([best], (p, c) => result(core._lab7_names(p, c))).slice(0, -1);
        // Back to the name, which Enter answers with; the click focused the picture.
        $('quiz-node').focus();
      }
    }
  });
  rows.addEventListener('click', (event) => {
    const row = event.target.closest('div[data-line]');
    if (!row || view.nodes === 0) return;
    const line = Number(row.dataset.line);
    select(core._lab7_rank_of_line(line), line);
  });

  let dragging = null;
  picture.addEventListener('pointerdown', (event) => {
    dragging = { x: event.clientX, y: event.clientY, moved: false };
    picture.setPointerCapture(event.pointerId);
  });
  picture.addEventListener('pointermove', (event) => {
    if (!dragging) return;
    const dx = event.clientX - dragging.x, dy = event.clientY - dragging.y;
    dragging.x = event.clientX;
    dragging.y = event.clientY;
    pan(dx, dy);
  });
  picture.addEventListener('pointerup', () => { dragging = null; });
  picture.addEventListener('wheel', (event) => {
    event.preventDefault();
    const box = picture.getBoundingClientRect();
    zoom(event.deltaY < 0 ? 1.25 : 0.8, event.clientX - box.left, event.clientY - box.top);
  }, { passive: false });
  picture.addEventListener('keydown', (event) => {
    const moves = { ArrowLeft: [48, 0], ArrowRight: [-48, 0], ArrowUp: [0, 48], ArrowDown: [0, -48] };
    if (moves[event.key]) pan(...moves[event.key]);
    else if (event.key === '+' || event.key === '=') zoom(1.25);
    else if (event.key === '-' || event.key === '\u2212') zoom(0.8);
    else if (event.key === '0') fit();
    else return;
    event.preventDefault();
  });
  $('zoom-in').addEventListener('click', () => zoom(1.25));
  $('zoom-out').addEventListener('click', () => zoom(0.8));
  $('fit').addEventListener('click', fit);
  for (const radio of document.querySelectorAll('input[name=kind]')) {
    radio.addEventListener('change', () => {
      view.kind = Number(radio.value);
      view.width = core._lab7_tree_width(view.kind);
      fit();
    });
  }
  new ResizeObserver(() => draw()).observe(picture);

  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }
  $('save-png').addEventListener('click', () => picture.toBlob((blob) => download('дерево.png', blob)));
  $('save-svg').addEventListener('click', () => {
    download('дерево.svg', new Blob([result(core._lab7_svg(view.kind))], { type: 'image/svg+xml' }));
  });

  // «Показать дерево»: the picture of the last build, beside the form. The
  // walks are recorded once the first frame is out (a large tree's take a
  // while), or at once for a caller that goes to a step next.
  let shownAt = null;      // when the picture was asked for, until its first frame
  let firstFrameMs = null;
  let recordings = 0;
  function showTree(recordNow = false) {
    if (!core) return false;
    const asked = performance.now();
    const nodes = core._lab7_show_tree();
    if (nodes === 0) {
      say('Дерево ещё не построено.');
      return false;
    }
    shownAt = asked;
    firstFrameMs = null;
    panel.hidden = false;
    view.nodes = nodes;
    view.width = core._lab7_tree_width(view.kind);
    view.levels = core._lab7_tree_levels();
    player = null;
    stop();
    $('player').hidden = true;
    clearQuiz();  // a new tree's answers start afresh, as its core's record does
    fit();
    select(-1);
    const recording = ++recordings;
    const record = () => {
      if (recording !== recordings) return;  // a newer picture was asked for
      const steps = core._lab7_record();
      if (steps >= 0) {
        player = { steps, used: false };
        $('slider').max = steps;
        $('slider').value = 0;
      }
      $('player').hidden = player === null;
      showStep();
    };
    if (recordNow) record();
    else requestAnimationFrame(() => setTimeout(record, 0));
    return true;
  }
  $('show-tree').addEventListener('click', () => showTree());

  // The player: every step of the reader and both listings, from the core's
  // log of them.
  const routines = ['BuildTree', 'ListInOrder', 'ListPaths'];
  function showStep() {
    if (!player) return;
    const step = core._lab7_jump(Number($('slider').value));
    // A question is about the step after the one shown: a move elsewhere
    // takes it away unanswered.
    if (!$('asking').hidden && core._lab7_question_step() !== step + 1) $('asking').hidden = true;
    const [routine, words, cur, path, line, russian] = result(core._lab7_step_texts()).split('\n');
    $('step-count').textContent = `Шаг ${step} из ${player.steps} · ${routine}`;
    const told = step === 0 ? 'Шаг 0: ничего ещё не сделано' : russian;
    $('step-words').textContent = told;
    const depth = core._lab7_stack_size();
    $('stack-title').textContent = `Стек: ${depth}`;
    const shown = result(core._lab7_stack_names(0, 20));
    const names = shown === '' ? [] : shown.slice(0, -1).split('\n');
    const items = names.map((name) => {
      const li = document.createElement('li');
      li.textContent = name;
      return li;
    });
    if (depth > names.length) {
      const li = document.createElement('li');
      li.textContent = `… ещё ${depth - names.length}`;
      items.push(li);
    }
    $('stack-names').replaceChildren(...items);
    $('step-path').textContent = path === '' ? '' : `Путь: ${path}`;
    const written = core._lab7_line_written();
    if (written >= 0) lightLine(written);
    draw();
    showCode();
    if (player.steps > 0 && step === player.steps) showSummary();
    return { step, routine, words: step === 0 ? told : words, russian: told, cur, path, line,
             depth, stack: names };
  }
  function go(k) {
    if (!player) return;
    player.used = true;
    // «Проверь себя» stops a step forward before each branch, until answered.
    if (quizOn() && k === step() + 1 && ask()) return;
    $('slider').value = Math.max(0, Math.min(player.steps, k));
    showStep();
  }
  const step = () => Number($('slider').value);
  function walkStart(direction) {
    const starts = [0, ...routines.slice(1).map((_, i) => core._lab7_first_step_of(i + 1)), player.steps];
    const k = step();
    const next = direction > 0 ? starts.find((s) => s > k) : [...starts].reverse().find((s) => s < k);
    go(next === undefined ? k : next);
  }
  // The code pane: the routine of the step played, its statement lit.
  let code = null;  // the listing's lines
  let reasonLine = 0;
  function showCode() {
    const pane = $('code-pane');
    pane.hidden = !$('code-switch').checked;
    if (pane.hidden || !player) return;
    if (code === null) code = result(core._lab7_code()).split('\n');
    const [lit, first, last] = numbers(core._lab7_code_lines(), 3);
    const lines = [];
    for (let n = first; n <= last && n >= 1; ++n) {
      const span = document.createElement('span');
      span.textContent = `${String(n).padStart(3)}  ${code[n - 1]}`;
      if (n === lit) span.className = 'lit';
      else if (n === reasonLine) span.className = 'reason';
      lines.push(span);
    }
    pane.replaceChildren(...lines);
    // The statement centred in the pane, or after a wrong answer the
    // condition with it, or alone where both do not fit. (offsetTop would
    // count from the page, not the pane.)
    const litSpan = pane.querySelector('.lit'), reason = pane.querySelector('.reason');
    if (litSpan) {
      const top = pane.getBoundingClientRect().top;
      const a = litSpan.getBoundingClientRect();
      let middle = (a.top + a.bottom) / 2;
      if (reason) {
        const b = reason.getBoundingClientRect();
        const both = Math.max(a.bottom, b.bottom) - Math.min(a.top, b.top);
        middle = both <= pane.clientHeight ? (Math.max(a.bottom, b.bottom) + Math.min(a.top, b.top)) / 2
                                           : (b.top + b.bottom) / 2;
      }
      pane.scrollTop += middle - top - pane.clientHeight / 2;
    }
  }
  $('code-switch').addEventListener('change', showCode);

  // «Проверь себя»: the core asks and judges; this shows the question and
  // hands the answer back.
  let chosen = -1;
  let answeredStep = -1;  // the step whose question was just answered
  const quizOn = () => $('quiz-switch').checked;
  function ask() {
    if (step() + 1 === answeredStep) return false;
    const text = result(core._lab7_question());
    if (text === '') return false;
    stop();
    const choices = text.slice(0, -1).split('\n').map((line) => line.split('\t'));
    chosen = -1;
    $('choices').replaceChildren(...choices.map(([moves, label], i) => {
      const option = document.createElement('label');
      const radio = document.createElement('input');
      radio.type = 'radio';
      radio.name = 'choice';
      radio.value = i;
      radio.dataset.moves = moves;
      radio.addEventListener('change', () => choose(i));
      option.append(radio, ` ${i + 1} ${label}`);
      return option;
    }));
    $('quiz-node').value = '';
    $('quiz-node').disabled = true;
    $('asking').hidden = false;
    reasonLine = 0;
    $('verdict').textContent = 'Что дальше? ' + choices.map(([, label], i) => `${i + 1} ${label}`).join(', ');
    $('choices').querySelector('input').focus();
    return true;
  }
  function choose(i) {
    const radios = $('choices').querySelectorAll('input');
    if (i < 0 || i >= radios.length) return;
    chosen = i;
    radios[i].checked = true;
    const moves = radios[i].dataset.moves === '1';
    $('quiz-node').disabled = !moves;
    if (moves) $('quiz-node').focus();
  }
  function answer() {
    if ($('asking').hidden) return;
    const [verdictKind, verdict, line, score] =
      withText($('quiz-node').value, (at, size) => result(core._lab7_answer(chosen, at, size))).split('\n');
    $('verdict').textContent = chosen < 0 ? 'Выберите ответ: цифры 1–4.' : verdict;
    if (verdictKind === 'again') return;
    $('score').textContent = score;
    $('save-answers').hidden = false;
    $('asking').hidden = true;
    answeredStep = step() + 1;
    reasonLine = Number(line);
    $('code-switch').checked = true;
    $('slider').focus();
    // A right answer goes on; after a wrong one the player waits, the
    // condition lit in the code, until the student goes on.
    if (verdictKind === 'right') go(step() + 1);
    else showCode();
  }
  function showSummary() {
    const text = result(core._lab7_quiz_summary());
    $('summary').textContent = text === '' ? '' : 'Итог: ' + text;
  }
  $('answer').addEventListener('click', answer);
  $('quiz-node').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') { event.preventDefault(); answer(); }
  });
  function clearQuiz() {
    answeredStep = -1;
    reasonLine = 0;
    $('asking').hidden = true;
    $('save-answers').hidden = true;
    $('score').textContent = '';
    $('summary').textContent = '';
    $('verdict').textContent = '';
  }
  $('quiz-switch').addEventListener('change', () => {
    if (!player) return;
    core._lab7_quiz_clear();
    clearQuiz();
    if (quizOn()) $('code-switch').checked = true;
    showCode();
  });
  // «Новое дерево»: a random tree from the core, typed into the input box
  // (the box's own undo takes it back) and built, the picture and the
  // questions with it.
  $('fresh-tree').addEventListener('click', () => {
    const seed = crypto.getRandomValues(new Uint32Array(1))[0];
    // The count made, shown in the field, as a spin box of 5 to 15 holds it.
    const typed = $('fresh-size').value;  // '' when it holds no number
    const count = typed === '' ? 8 : Math.min(15, Math.max(5, Math.round(Number(typed))));
    $('fresh-size').value = count;
    const text = result(core._lab7_fresh_tree(count, seed));
    edit.focus();
    edit.select();
    if (!document.execCommand('insertText', false, text)) edit.value = text;
    if (build(false)) showTree(true);
    $('fresh-tree').focus();
  });
  $('save-answers').addEventListener('click', () => {
    download('ответы.json', new Blob([result(core._lab7_quiz_json())], { type: 'application/json' }));
  });

  function stop() {
    if (playing) clearInterval(playing);
    playing = null;
    $('play').textContent = 'Пуск';
  }
  function play() {
    if (playing) { stop(); return; }
    if (step() >= player.steps) go(0);
    $('play').textContent = 'Пауза';
    playing = setInterval(() => {
      if (step() >= player.steps) { stop(); return; }
      go(step() + 1);
    }, 250);
  }
  $('slider').addEventListener('input', () => {
    if (player) player.used = true;
    showStep();
  });
  $('to-start').addEventListener('click', () => go(0));
  $('step-back').addEventListener('click', () => go(step() - 1));
  $('step-forward').addEventListener('click', () => go(step() + 1));
  $('to-end').addEventListener('click', () => go(player.steps));
  $('walk-back').addEventListener('click', () => walkStart(-1));
  $('walk-forward').addEventListener('click', () => walkStart(1));
  $('play').addEventListener('click', play);
  $('player').addEventListener('keydown', (event) => {
    const keys = {
      Home: () => go(0), End: () => go(player.steps), ArrowLeft: () => go(step() - 1),
      ArrowRight: () => go(step() + 1), PageUp: () => walkStart(-1), PageDown: () => walkStart(1),
      ' ': play,
    };
    if (event.target.id === 'fresh-size') return;  // a field's keys are its own
    if (!$('asking').hidden && /^[1-4]$/.test(event.key)) {
      event.preventDefault();
      choose(Number(event.key) - 1);
      return;
    }
    if (!$('asking').hidden && event.key === 'Enter' && event.target.id !== 'quiz-node') {
      event.preventDefault();
      answer();
      return;
    }
    if (!keys[event.key] || !player) return;
    if (event.target.id === 'quiz-node' || event.target.name === 'choice') return;  // its own keys
    // Space on a button or a box is its own.
    if (event.key === ' ' && (event.target.tagName === 'BUTTON' || event.target.type === 'checkbox')) return;
    event.preventDefault();
    keys[event.key]();
  });

  // A link to what is on screen: lab7.html#t=<the text>&step=K opens that
  // tree, built, at step K. A link holds about 8 KB at most; a longer text is
  // said to be too long, never cut.
  const kLinkLimit = 8192;
  function linkOf() {
    const base = location.href.replace(/#.*$/, '');
    // After a refused text only a picture still shows the last tree that built.
    if (builtText === null || (lineCount === 0 && panel.hidden)) {
      return { error: 'Дерево ещё не построено.' };
    }
    const encoded = encodeURIComponent(builtText);
    if (encoded.length > kLinkLimit) {
      return { error: `Текст слишком длинный для ссылки: ${encoded.length} знаков в ссылке, ` +
                      `а она вмещает не больше ${kLinkLimit}. Сохраните текст в файл.` };
    }
    let link = `${base}#t=${encoded}`;
    if (player && !panel.hidden) link += `&step=${step()}`;
    return { link };
  }
  async function copyLink() {
    const { link, error } = linkOf();
    if (error) { say(error); return null; }
    try {
      await navigator.clipboard.writeText(link);
    } catch (e) {
      // Where the page may not write the clipboard itself (file:// in some
      // browsers), the copy goes through a selection.
      const box = document.createElement('textarea');
      box.value = link;
      document.body.append(box);
      box.select();
      document.execCommand('copy');
      box.remove();
    }
    say('Ссылка скопирована.');
    return link;
  }
  $('copy-link').addEventListener('click', copyLink);

  // A page that lab7-list --html wrote holds its tree and step; a link's
  // own tree, if any, comes first.
  function openStart() {
    const start = document.getElementById('lab7-start');
    if (start === null || location.hash.length > 1) return;
    const { t, step: k } = JSON.parse(start.textContent);
    edit.value = t;
    if (!build(k === undefined) || k === undefined) return;
    if (showTree(true) && player) go(k);
  }

  // Opens what the link names: its text built, at its step.
  function openLink() {
    // Percent-encoding only: a + is a +, as encodeURIComponent writes it.
    const fields = new Map();
    for (const field of location.hash.slice(1).split('&')) {
      const at = field.indexOf('=');
      if (at < 0) continue;
      try {
        fields.set(field.slice(0, at), decodeURIComponent(field.slice(at + 1)));
      } catch (e) {
        say('Ссылка испорчена: в ней есть знаки, которые нельзя прочесть.');
        return;
      }
    }
    if (!fields.has('t') && !fields.has('step')) return;
    if (fields.has('t')) edit.value = fields.get('t');
    if (!build(!fields.has('step'))) return;
    if (!fields.has('step')) return;
    if (!showTree(true) || !player) return;
    // Digits only: Number() would take '', ' ', '1e1' and '0x5' too.
    const k = /^[0-9]+$/.test(fields.get('step')) ? Number(fields.get('step')) : -1;
    if (k < 0) {
      say(`В ссылке шаг «${fields.get('step')}»: шаг — целое число от 0 до ${player.steps}.`);
      return;
    }
    if (k > player.steps) say(`В ссылке шаг ${k}, а шагов всего ${player.steps}.`);
    go(k);
  }
  ready.then(() => { openStart(); openLink(); });
  window.addEventListener('hashchange', () => ready.then(openLink));

  return {
    get ready() { return ready; },
    linkOf, copyLink, build, memoText, message: () => message.textContent, showTree, go, showStep,
    answer, choose, frameTimes, zoom, pan, fit, paintMs: () => lastPaintMs, firstFrameMs: () => firstFrameMs,
    recorded: () => player !== null,
  };
})();
