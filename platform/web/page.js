// The page: the terminal widget, the program run on it, and window.geotime1 for tests. The
// program (geotime1.js and its wasm) draws through Module.geotimeWrite and takes the widget's
// input bytes from Module.geotimeInput. The screen's fit (page_fit.js), the first screen shown
// until the widget takes it over (page_first.js), the keys besides the widget's (page_input.js),
// what a screen reader hears (page_log.js) and the page's loading and offline copy
// (page_loading.js) come first, in scripts of their own.
"use strict";

// Once the widget's style sheet is there, which comes after the first paint (page_first.js).
(typeof later === "object" ? later : Promise.resolve()).then(() => {
  const shownFirst = typeof first === "object" ? first : null;
  const columns = typeof screenColumns === "function" ? screenColumns() : 80;
  const rows = 25;

  // The standard 16-colour text palette, in the widget's (ANSI) order.
  const theme = {
    background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa", cursorAccent: "#000000",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
    brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
  };
  // ANSI colour index to the text palette's number (0 black, 1 blue, ... 14 yellow, 15 white).
  const paletteNumber = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15];

  const messages = runMessages(shownFirst);
  if (typeof WebAssembly !== "object") {
    messages.noWebAssembly();
    return;
  }
  const missing = [typeof Terminal !== "function" && "xterm.js",
                   typeof createGeotime1 !== "function" && "geotime1.js",
                   typeof fitScreen !== "function" && "page_fit.js",
                   typeof firstScreen !== "function" && "page_first.js",
                   typeof takeInput !== "function" && "page_input.js",
                   typeof screenReaderLog !== "function" && "page_log.js"].filter(Boolean);
  if (missing.length) {
    messages.missing(missing);
    return;
  }

  // The widget's screen reader mode keeps a list of the rows as text for a screen reader (the
  // log of page_log.js says each printed line once). It opens with the fit found for the first
  // screen, under it.
  const term = new Terminal({
    cols: columns, rows, theme, scrollback: 0, cursorBlink: true, cursorStyle: "block",
    fontFamily: screenFont, fontSize: 18,
    drawBoldTextInBrightColors: false, minimumContrastRatio: 1, customGlyphs: true,
    screenReaderMode: true, ...(shownFirst ? shownFirst.options() : {}),
  });
  if (shownFirst) shownFirst.open(term);
  term.open(document.getElementById("screen"));
  const log = screenReaderLog(term, rows);
  const fit = shownFirst ? shownFirst.fit : fitScreen(term, columns, rows);

  let run = null;  // the run in progress: its input queue and its end
  let pendingWrites = 0;
  let lastActivity = performance.now();
  // What the page's parts share: userActed, a key or a button since the run started; updated, a
  // new version of the site has taken over, so that the next run reloads.
  const page = {
    userActed: false, updated: false, send,
    ended: () => !!run && run.status !== null,
  };
  takeInput(term, page);

  function send(codes) {
    if (!run || run.status !== null) return;
    for (const code of codes) {
      run.input.push(code);
      run.typed.push(code);
    }
    lastActivity = performance.now();
  }
  const encoder = new TextEncoder();
  term.onData((data) => send(encoder.encode(data)));
  term.onBinary((data) => send(Array.from(data, (c) => c.charCodeAt(0) & 0xff)));

  function start() {
    if (page.updated) {
      location.reload();
      return;
    }
    term.reset();
    term.options.cursorBlink = true;
    messages.starting();
    log.clear();
    page.userActed = false;
    const current = { input: [], typed: [], written: [], status: null };
    run = current;
    createGeotime1({
      geotimeColumns: columns,
      geotimeInput: current.input,
      geotimeWrite: (bytes) => {
        current.written.push(bytes);
        ++pendingWrites;
        term.write(bytes, () => {
          --pendingWrites;
          lastActivity = performance.now();
          if (run !== current) return;
          if (messages.loading() && messages.drawn(window.geotime1.rows())) started();
          if (pendingWrites === 0) log.listen(window.geotime1.rows(), false);
        });
      },
      geotimeEnded: (status) => {
        current.status = status;
        // Typing does nothing now: the cursor goes, and stops blinking.
        term.options.cursorBlink = false;
        term.write("\x1b[?25l", () => {
          if (run !== current) return;
          log.listen(window.geotime1.rows(), true);
          messages.ended(status);
        });
      },
    }).catch((error) => {
      if (run !== current) return;
      messages.failed(error);
    });
    term.focus();
  }
  messages.again.addEventListener("click", start);
  const started = keepOffline(page);

  function colour(isDefault, isPalette, isRgb, value, fallback) {
    if (isDefault) return fallback;
    if (isPalette && value < 16) return paletteNumber[value];
    if (isRgb) {
      const at = Object.values(theme).slice(4).indexOf(`#${value.toString(16).padStart(6, "0")}`);
      if (at >= 0) return paletteNumber[at];
    }
    return -1;
  }

  // For tests: what the widget shows, cell by cell, and how the run ended.
  window.geotime1 = {
    columns,
    rows() {
      const buffer = term.buffer.active;
      const out = [];
      for (let r = 0; r < rows; ++r) out.push(buffer.getLine(buffer.viewportY + r).translateToString(true));
      return out;
    },
    cursor() {
      const buffer = term.buffer.active;
      const core = term._core;
      return {
        row: buffer.cursorY + 1, column: buffer.cursorX + 1,
        shape: term.options.cursorStyle,
        visible: core && core.coreService ? !core.coreService.isCursorHidden : true,
      };
    },
    cell(row, column) {
      const buffer = term.buffer.active;
      const cell = buffer.getLine(buffer.viewportY + row - 1).getCell(column - 1);
      return {
        char: cell.getChars() || " ",
        fg: colour(cell.isFgDefault(), cell.isFgPalette(), cell.isFgRGB(), cell.getFgColor(), 7),
        bg: colour(cell.isBgDefault(), cell.isBgPalette(), cell.isBgRGB(), cell.getBgColor(), 0),
      };
    },
    ended() {
      return run ? run.status : null;
    },
    // The bytes sent to the program since the last call: the keys typed, the key bar's among
    // them; the widget, asked nothing by the program, answers nothing.
    takeTyped() {
      return run ? run.typed.splice(0) : [];
    },
    // Every byte the program sent to the widget, as a string of two hex digits each.
    written() {
      if (!run) return "";
      return run.written.map((b) => Array.from(b, (c) => c.toString(16).padStart(2, "0")).join("")).join("");
    },
    // Whether the program has taken every byte, the widget has drawn everything, and nothing has
    // happened for quietMs.
    settled(quietMs) {
      return !!run && run.input.length === 0 && pendingWrites === 0 &&
             performance.now() - lastActivity >= quietMs;
    },
  };

  // The program first: its wasm loads and compiles while the screen is fitted (the first
  // screen's fit holds). Then what was typed before the widget was there.
  start();
  if (!shownFirst) fit();
  else if (shownFirst.typeKept(term)) page.userActed = true;
});
