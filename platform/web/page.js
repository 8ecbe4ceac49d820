// The page: the terminal widget, the program run on it, the buttons, and window.geotime1 for
// tests. The program (geotime1.js and its wasm) draws through Module.geotimeWrite and takes the
// widget's input bytes from Module.geotimeInput.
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

  const term = new Terminal({
    cols: columns, rows, theme, scrollback: 0, cursorBlink: true, cursorStyle: "block",
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace', fontSize: 18,
    drawBoldTextInBrightColors: false, minimumContrastRatio: 1, customGlyphs: true,
  });
  const screen = document.getElementById("screen");
  term.open(screen);

  // The 4:3 screen of a PC: 40 columns are twice as wide as 80.
  function fitProportions() {
    const drawn = screen.querySelector(".xterm-screen");
    const width = drawn.offsetWidth, height = drawn.offsetHeight;
    if (!width || !height) return;
    const wide = columns === 40 ? width * 2 : width;
    const high = (wide * 3) / 4;
    screen.style.transform = `scale(${wide / width}, ${high / height})`;
    document.getElementById("frame").style.width = `${wide}px`;
    document.getElementById("frame").style.height = `${high}px`;
  }
  fitProportions();
  document.fonts.ready.then(fitProportions);

  // The widget stops the browser's own action (reload, help, find, focus moves, ...) for every
  // key it sends to the program: F1 to F12, Ctrl and Alt with a letter, Backspace, Tab. What a
  // browser keeps for itself (Ctrl-T, Ctrl-W, Ctrl-N) never reaches the page.

  let run = null;  // the run in progress: its input queue and its end
  let pendingWrites = 0;
  let lastActivity = performance.now();
  const endLine = document.getElementById("end");
  const statusText = document.getElementById("status");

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

  for (const button of document.querySelectorAll("#keys button")) {
    // The widget keeps the focus, so that typing goes on.
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      send(button.hasAttribute("data-break") ? [-1] : [Number(button.dataset.bytes)]);
      term.focus();
    });
  }

  function start() {
    term.reset();
    endLine.hidden = true;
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
        });
      },
      geotimeEnded: (status) => {
        current.status = status;
        term.write(new Uint8Array(0), () => {
          statusText.textContent = endText(status);
          endLine.hidden = false;
        });
      },
    }).catch((error) => {
      statusText.textContent = `The program could not start: ${error}`;
      endLine.hidden = false;
    });
    term.focus();
  }
  document.getElementById("again").addEventListener("click", start);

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

  start();
})();
