// The page: the terminal widget, the program run on it, the keys under it, what a screen reader
// hears, the offline copy of the site, and window.geotime1 for tests. The program (geotime1.js and
// its wasm) draws through Module.geotimeWrite and takes the widget's input bytes from
// Module.geotimeInput.
"use strict";

(() => {
  const params = new URLSearchParams(location.search);
  const columns = params.get("columns") === "40" ? 40 : 80;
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


  const loading = document.getElementById("loading");
  const endLine = document.getElementById("end");
  const statusText = document.getElementById("status");
  const again = document.getElementById("again");
  const fromDisk = location.protocol === "file:";
  const serveHint = "This browser does not run the program from a file on disk: serve the folder " +
                    "with any web server (for example python3 -m http.server in it) and open it there.";

  // A run that cannot start: the reason in one sentence, and "Run again" only where trying again
  // may help.
  function cannotStart(text, retry) {
    loading.hidden = true;
    statusText.textContent = text;
    again.hidden = !retry;
    endLine.hidden = false;
  }
  if (typeof WebAssembly !== "object") {
    cannotStart("This browser cannot run WebAssembly, which the program needs.", false);
    return;
  }
  const missing = [typeof Terminal !== "function" && "xterm.js",
                   typeof createGeotime1 !== "function" && "geotime1.js"].filter(Boolean);
  if (missing.length) {
    cannotStart(fromDisk ? serveHint : `The page could not load ${missing.join(" and ")}: reload it.`, false);
    return;
  }

  // The widget's screen reader mode keeps a list of the rows as text for a screen reader; the
  // log below says each printed line once, so the widget's own live region is kept quiet.
  const term = new Terminal({
    cols: columns, rows, theme, scrollback: 0, cursorBlink: true, cursorStyle: "block",
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace', fontSize: 18,
    drawBoldTextInBrightColors: false, minimumContrastRatio: 1, customGlyphs: true,
    screenReaderMode: true,
  });
  const screen = document.getElementById("screen");
  const frame = document.getElementById("frame");
  term.open(screen);
  const widgetLive = screen.querySelector(".live-region");
  if (widgetLive) {
    widgetLive.removeAttribute("aria-live");
    widgetLive.setAttribute("aria-hidden", "true");
  }
  const input = term.textarea;
  // Digits, a point and a minus sign are most of what the program reads; "abc" switches to the
  // full keyboard.
  input.setAttribute("inputmode", "decimal");
  input.setAttribute("enterkeyhint", "enter");

  // The 4:3 screen of a PC, made by the cells' own size and never by a transform, so that the
  // pointer, the selection and the cells agree: one font size from the space there is, the line
  // height for the height, and for 40 columns the letter spacing for the width. The screen fits
  // the visual viewport, which shrinks when a phone's keyboard opens.
  const turn = document.getElementById("turn");
  const keys = document.getElementById("keys");
  const touch = window.matchMedia("(any-pointer: coarse)");
  let cellWidth = 0;
  function fit() {
    keys.classList.toggle("touch", touch.matches);
    const view = window.visualViewport || { width: innerWidth, height: innerHeight };
    const drawn = screen.querySelector(".xterm-screen");
    const framing = frame.offsetWidth - drawn.offsetWidth;  // the frame's padding
    const main = document.querySelector("main");
    const gap = parseFloat(getComputedStyle(main).rowGap) || 0;
    const pad = parseFloat(getComputedStyle(main).paddingTop) || 0;
    // Below the screen: the key bar always; the lines under it while they leave the screen most
    // of the height, else they are scrolled to.
    let below = keys.offsetHeight + gap;
    let rest = 0;
    for (const element of main.children) {
      if (element !== frame && element !== keys && element.offsetHeight) rest += element.offsetHeight + gap;
    }
    if (!endLine.offsetHeight) rest += keys.offsetHeight + gap;  // room for the end line
    if (view.height - below - rest > view.height * 0.6) below += rest;
    const width = view.width - 2 * pad - framing;
    const height = view.height - 2 * pad - framing - below;
    const screenWidth = Math.max(Math.min(width, (height * 4) / 3), columns);
    // The cell's height in whole device pixels, and the width that makes the screen 4:3; then the
    // largest font whose glyphs fit the cell, found from the sizes the widget measures (glyph
    // widths do not scale quite in proportion). Width left over goes between the glyphs in whole
    // device pixels, the font a little smaller to make up the rest; the line height makes up the
    // height (the widget multiplies its glyph height by it and floors).
    const ratio = window.devicePixelRatio || 1;
    const cellHeight = Math.max(1, Math.floor(((screenWidth * 3) / 4 / rows) * ratio)) / ratio;
    const wantWidth = (cellHeight * rows * 4) / 3 / columns;
    const measure = (size) => {
      term.options.fontSize = size;
      term.options.lineHeight = 1;
      term.options.letterSpacing = 0;
      return { size, width: drawn.offsetWidth / columns, height: drawn.offsetHeight / rows };
    };
    const eighth = (size) => Math.max(1, Math.floor(size * 8) / 8);
    let m = measure(term.options.fontSize);
    if (!m.width || !m.height) return;  // not laid out
    for (let i = 0; i < 3; ++i) {
      const size = eighth(m.size * Math.min(wantWidth / m.width, cellHeight / m.height));
      if (size === m.size) break;
      m = measure(size);
    }
    while (m.size > 1 && (m.width > wantWidth + 0.01 || m.height > cellHeight + 0.01)) m = measure(m.size - 0.125);
    const spacing = Math.max(0, Math.ceil((wantWidth - m.width) * ratio - 0.01));
    if (spacing > 0) m = measure(eighth((m.size * (wantWidth - spacing / ratio)) / m.width));
    term.options.letterSpacing = spacing;
    term.options.lineHeight = Math.max(1, (cellHeight * ratio + 0.01) / Math.round(m.height * ratio));
    cellWidth = drawn.offsetWidth / columns;
    turn.hidden = !(cellWidth < 5 && view.height > view.width);
  }
  document.fonts.ready.then(fit);
  (window.visualViewport || window).addEventListener("resize", fit);
  touch.addEventListener("change", fit);

  // A tap on the screen gives the widget the focus within the tap's own event, which is what
  // opens a phone's keyboard.
  const tap = document.getElementById("tap");
  screen.addEventListener("click", () => term.focus());
  const showTap = () => { tap.hidden = !touch.matches || document.activeElement === input; };
  input.addEventListener("focus", showTap);
  input.addEventListener("blur", showTap);
  touch.addEventListener("change", showTap);
  showTap();

  // A phone's keyboard sends keydown 229 and then the text as input events, which the widget
  // types; Enter and Backspace arrive as input types of their own, and are the keys here. A key
  // whose keydown the widget took has already been typed.
  let keyDown = null;
  input.addEventListener("keydown", (event) => { keyDown = event; });
  input.addEventListener("keyup", () => { keyDown = null; });
  const inputKeys = { insertLineBreak: "\r", insertParagraph: "\r", deleteContentBackward: "\x7f" };
  input.addEventListener("beforeinput", (event) => {
    const key = inputKeys[event.inputType];
    if (key === undefined) return;
    event.preventDefault();
    if (keyDown && keyDown.keyCode !== 229) return;
    term.input(key);
    // After the widget's own look at the text, which it takes a moment after the keydown.
    if (key === "\r") setTimeout(() => { input.value = ""; });
  });

  // The widget stops the browser's own action (reload, help, find, focus moves, ...) for every
  // key it sends to the program: F1 to F12, Ctrl and Alt with a letter, Backspace, Tab. In its
  // screen reader mode it lets the browser have the keys that type nothing, so the page stops
  // those. What a browser keeps for itself (Ctrl-T, Ctrl-W, Ctrl-N) never reaches the page.
  term.onKey(({ domEvent }) => {
    if (domEvent.type === "keydown" && domEvent.key.length !== 1) domEvent.preventDefault();
  });

  let run = null;  // the run in progress: its input queue and its end
  let pendingWrites = 0;
  let lastActivity = performance.now();
  let userActed = false;  // a key or a button since the run started
  let updated = false;    // a new version of the site has taken over: the next run reloads

  function ended() {
    return !!run && run.status !== null;
  }

  // Keys the page keeps: F6 leaves the screen (Tab belongs to the program, and F6 does nothing
  // there), Tab does too once the run has ended; a selection is copied with Ctrl-C (then no
  // break), Ctrl-Shift-C or Ctrl-Insert; Ctrl-V and Ctrl-Shift-V paste, as typed keys.
  term.attachCustomKeyEventHandler((event) => {
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    const ctrl = event.ctrlKey && !event.altKey && !event.metaKey;
    if (event.key === "F6" && plain) {
      if (event.type === "keydown") {
        event.preventDefault();
        leaveScreen();
      }
      return false;
    }
    if (event.key === "Tab" && plain && !event.shiftKey && ended()) {
      if (event.type === "keydown") {
        event.preventDefault();
        again.focus();
      }
      return false;
    }
    const key = event.key.toLowerCase();
    if ((ctrl && key === "c" && (event.shiftKey || term.hasSelection())) ||
        (ctrl && !event.shiftKey && event.key === "Insert")) {
      if (event.type === "keydown") {
        event.preventDefault();
        if (term.hasSelection()) document.execCommand("copy");  // the widget fills the clipboard
      }
      return false;
    }
    // The browser's paste, whose event the widget turns into typed keys.
    if (ctrl && key === "v") return false;
    if (event.type === "keydown") userActed = true;
    return true;
  });
  input.addEventListener("paste", () => { userActed = true; });

  function leaveScreen() {
    const next = [...keys.querySelectorAll("button"), again].find((b) => b.offsetParent);
    if (next) next.focus();
  }

  function endText(status) {
    const how = { 0: "ended normally", 1: "ended with an error", 130: "ended by a break",
                  255: "ended with a fatal error" }[status] || "ended";
    return `The program ${how} (exit status ${status}).`;
  }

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

  // The key bar: each button types what the widget would send for its key.
  const keyBytes = {
    enter: () => "\r", backspace: () => "\x7f", escape: () => "\x1b", insert: () => "\x1b[2~",
    left: () => (term.modes.applicationCursorKeysMode ? "\x1bOD" : "\x1b[D"),
    right: () => (term.modes.applicationCursorKeysMode ? "\x1bOC" : "\x1b[C"),
    minus: () => "-", point: () => ".", "ctrl-t": () => "\x14",
  };
  for (const button of keys.querySelectorAll("button")) {
    // The widget keeps the focus, so that typing goes on and a phone's keyboard stays open.
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      userActed = true;
      const key = button.dataset.key;
      if (key === "break") send([-1]);  // the break key has no byte
      else if (keyBytes[key]) term.input(keyBytes[key]());
      term.focus();
    });
  }
  const letters = document.getElementById("letters");
  letters.addEventListener("click", () => {
    const on = letters.getAttribute("aria-pressed") !== "true";
    letters.setAttribute("aria-pressed", String(on));
    letters.textContent = on ? "123" : "abc";
    input.setAttribute("inputmode", on ? "text" : "decimal");
    input.blur();  // the keyboard changes when the focus comes back
    term.focus();
  });

  // What a screen reader hears: each line the run prints, once, in the log. A row is said when
  // the cursor leaves it changed (a line accepted, a message), and the cursor's row when the
  // cursor comes to it (a prompt); what is typed on the cursor's row is the screen reader's own
  // echo. A scroll of the text window is found by matching the rows against those before it.
  const log = document.getElementById("log");
  const windowRows = rows - 1;  // the text window, which scrolls; the last row stays
  let said = [];   // per row: the text last said for it
  let shown = [];  // per row: the text at the last look
  const italian = /CONVERSIONE|VALORE IN|^\s*(Gradi|Minuti|Secondi) \.|\bOre\b/;
  function markLanguage(element, text) {
    if (text.trim() && !italian.test(text)) element.setAttribute("lang", "en");
    else element.removeAttribute("lang");
  }
  function say(text) {
    const line = document.createElement("p");
    line.textContent = text.trim();
    markLanguage(line, text);
    log.append(line);
    while (log.childElementCount > 200) log.firstElementChild.remove();
  }
  function listen(final) {
    const now = window.geotime1.rows();
    let shift = 0, best = 0;
    for (let k = 1; k < windowRows; ++k) {
      let same = 0;
      for (let r = 0; r + k < windowRows; ++r) if (now[r].trim() && now[r] === shown[r + k]) ++same;
      if (same > best) { best = same; shift = k; }
    }
    let stay = 0;
    for (let r = 0; r < windowRows; ++r) if (now[r].trim() && now[r] === shown[r]) ++stay;
    if (best > stay) said = [...said.slice(shift, windowRows), ...Array(shift).fill(""), said[windowRows]];
    shown = now;
    const cursor = term.buffer.active.cursorY;
    for (let r = 0; r < rows; ++r) {
      const text = now[r].trimEnd();
      if (text === said[r]) continue;
      if (r === cursor && !final && said[r]) continue;  // being typed
      if (text) say(text);
      said[r] = text;
    }
  }
  // The rows of the widget's screen reader list get the language of their text.
  const rowList = screen.querySelector(".xterm-accessibility-tree");
  if (rowList) {
    new MutationObserver(() => {
      for (const row of rowList.children) markLanguage(row, row.textContent);
    }).observe(rowList, { childList: true, subtree: true, characterData: true });
  }

  function start() {
    if (updated) {
      location.reload();
      return;
    }
    term.reset();
    term.options.cursorBlink = true;
    endLine.hidden = true;
    loading.hidden = false;
    log.replaceChildren();
    said = Array(rows).fill("");
    shown = Array(rows).fill("");
    userActed = false;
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
          if (!loading.hidden && window.geotime1.rows().some((r) => r.trim())) {
            loading.hidden = true;
            started();
          }
          if (pendingWrites === 0) listen(false);
        });
      },
      geotimeEnded: (status) => {
        current.status = status;
        // Typing does nothing now: the cursor goes, and stops blinking.
        term.options.cursorBlink = false;
        term.write("\x1b[?25l", () => {
          if (run !== current) return;
          listen(true);
          statusText.textContent = endText(status);
          again.hidden = false;
          endLine.hidden = false;
        });
      },
    }).catch((error) => {
      if (run !== current) return;
      cannotStart(fromDisk ? serveHint : `The program could not start: ${error}`, !fromDisk);
    });
    term.focus();
  }
  again.addEventListener("click", start);

  // The site works offline once visited: a service worker keeps its files. A new version waits
  // until this page has loaded all of its own files (the program has drawn), then takes over; the
  // page reloads at once unless it is in use, else at "Run again", so that it never runs old and
  // new files together.
  let started = () => {};
  if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
    const wasControlled = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (!wasControlled) return;
      updated = true;
      if (!userActed) location.reload();
    });
    const registered = navigator.serviceWorker.register("sw.js").catch(() => null);
    let drawn = false;
    const takeOver = (registration) => {
      if (drawn && registration && registration.waiting && navigator.serviceWorker.controller) {
        registration.waiting.postMessage("take over");
      }
    };
    registered.then((registration) => {
      if (!registration) return;
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        if (worker) worker.addEventListener("statechange", () => takeOver(registration));
      });
      takeOver(registration);
    });
    started = () => {
      drawn = true;
      registered.then((registration) => {
        if (!registration) return;
        takeOver(registration);
        registration.update().catch(() => {});
      });
    };
  }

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
    // The bytes the widget sent to the program since the last call: keys, and its answers to the
    // program's queries at start.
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

  // The program first: its wasm loads and compiles while the screen is fitted.
  start();
  fit();
})();
