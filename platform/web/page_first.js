// The first screen at once: the program's first screen, which the build put into the page as
// cells (tools/page_first_screen.js), shown from the first paint in the box that the screen's fit
// reserves, laid out as the widget lays out its rows, so that the widget takes it over in place.
// Until the program has drawn its own, the screen shows no cursor and echoes nothing: the keys
// typed and the buttons pressed meanwhile are kept, in order, for the program. This script runs
// at the end of the page's body, after page_fit.js and before the first paint (the build puts
// both into the page); it starts the page's other scripts, and page.js, once the widget is there,
// takes the screen over.
"use strict";

// The columns of the page's screen: 40 with ?columns=40, else 80. page_fit.js, which runs first,
// has put the reader's stored choice of 40 into the address where the address said nothing.
function screenColumns() {
  return new URLSearchParams(location.search).get("columns") === "40" ? 40 : 80;
}
const screenFont = '"DejaVu Sans Mono", "Liberation Mono", Consolas, monospace';

// Shows the first screen of the given size and fits it; null where the page has none (the
// loading message stays). What it returns:
//   fit             the screen's fit, which fits the widget once the widget has taken over
//   options()       the fitted font size, line height and letter spacing, to open the widget with
//   open(term)      before term.open: the first screen lies over the widget, which the fit follows
//   typeKept(term)  once a run is started: the keys and buttons kept, typed into the widget;
//                   whether there were any
//   shows(rows)     whether the widget's rows show the first screen's prompt
//   remove()        the first screen goes: the widget has drawn
//   says(text)      the first screen gives way to a sentence (the program cannot start)
function firstScreen(columns, rows) {
  const screen = document.getElementById("screen");
  const shown = screen.querySelector(`.first[data-columns="${columns}"]`);
  for (const other of screen.querySelectorAll(".first")) if (other !== shown) other.remove();
  if (!shown) return null;
  const rowList = shown.firstElementChild;
  const rowElements = [...rowList.children];
  const [cursorRow, cursorColumn] = shown.dataset.cursor.split(",").map(Number);
  const prompt = rowElements[cursorRow - 1].textContent.trimEnd();

  // The widget's DOM renderer (xterm.js 5.5): the glyph W measured on a canvas (in a span of 32
  // where a canvas cannot tell the font's height), the cell in device pixels from it, the
  // letter spacing and the line height, the screen a whole number of CSS pixels; the rows'
  // letter spacing makes up the difference between the cell and the W of the page's text.
  const measure = document.createElement("span");
  measure.textContent = "W".repeat(32);
  measure.style.cssText = "position:absolute;top:0;left:0;visibility:hidden;white-space:pre;font-kerning:none;" +
                          "display:none";  // laid out only at a size it measures
  shown.append(measure);
  const canvas = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(1, 1).getContext("2d") : null;
  const layout = { fontSize: 18, lineHeight: 1, letterSpacing: 0 };
  const glyphs = new Map();  // by font size
  function glyph() {
    let w = glyphs.get(layout.fontSize);
    if (w) return w;
    if (canvas) {
      canvas.font = `${layout.fontSize}px ${screenFont}`;
      const m = canvas.measureText("W");
      if ("fontBoundingBoxAscent" in m) w = { width: m.width, height: m.fontBoundingBoxAscent + m.fontBoundingBoxDescent };
    }
    if (!w) {
      measure.style.display = "";
      measure.style.fontSize = `${layout.fontSize}px`;
      w = { width: measure.offsetWidth / 32, height: measure.offsetHeight };
    }
    glyphs.set(layout.fontSize, w);
    return w;
  }
  // The size at once, for the fit, which reads it here (laidOut) and not from the page's layout;
  // the rows, and the letter spacing that asks for the page's layout, once the fit is done. The
  // rows are laid out once, at their fitted font: until then they are not displayed.
  let rowsLaidOut = null;
  let size = null;
  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    const w = glyph();
    const cellWidth = w.width * ratio + Math.round(layout.letterSpacing);
    const cellHeight = Math.floor(Math.ceil(w.height * ratio) * layout.lineHeight);
    size = { width: Math.round((cellWidth * columns) / ratio), height: Math.round((cellHeight * rows) / ratio) };
    shown.style.width = `${size.width}px`;
    shown.style.height = `${size.height}px`;
    rowsLaidOut = rowsLaidOut || Promise.resolve().then(() => {
      rowsLaidOut = null;
      measure.style.display = "";
      measure.style.fontSize = `${layout.fontSize}px`;
      const spacing = size.width / columns - measure.offsetWidth / 32;
      rowList.style.fontSize = measure.style.fontSize;
      rowList.style.letterSpacing = `${spacing}px`;
      for (const row of rowElements) {
        row.style.width = shown.style.width;
        row.style.height = row.style.lineHeight = `${size.height / rows}px`;
      }
      rowList.style.display = "";
    });
  }
  rowList.style.display = "none";
  rowList.style.fontFamily = measure.style.fontFamily = screenFont;
  const options = { cursorBlink: true };  // as the widget opens
  for (const key of Object.keys(layout)) {
    Object.defineProperty(options, key, {
      enumerable: true, get: () => layout[key], set: (value) => { layout[key] = value; layOut(); },
    });
  }

  // The fit sees the first screen as the widget until the widget is there, then the widget. What
  // the fit asks of the widget's events (the program's cursor shape, the cursor's moves) waits
  // for the widget; the first screen's cursor, hidden, never moves.
  const handlers = [];
  const standIn = {
    options, element: shown, cols: columns, rows, laidOut: () => ({ ...size }),
    buffer: { active: { cursorX: cursorColumn - 1, cursorY: cursorRow - 1, viewportY: 0, baseY: 0 } },
    parser: { registerCsiHandler: (id, callback) => handlers.push((t) => t.parser.registerCsiHandler(id, callback)) },
    onCursorMove: (listener) => handlers.push((t) => t.onCursorMove(listener)),
  };
  let widget = null;
  const term = new Proxy(standIn, {
    get(_, key) {
      const target = widget || standIn;
      const value = target[key];
      return typeof value === "function" ? value.bind(target) : value;
    },
    set(_, key, value) {
      (widget || standIn)[key] = value;
      return true;
    },
  });
  shown.hidden = false;
  let fit;
  try {
    layOut();
    fit = fitScreen(term, columns, rows);
    fit();
  } catch {
    shown.remove();  // the loading message stays, and page.js fits the widget itself
    return null;
  }
  document.getElementById("loading").hidden = true;

  // What is typed before the widget is there, as the widget would send it; Ctrl with a letter
  // as its control character (Ctrl-V aside, the paste). Keys go to a focused button as usual.
  const kept = [];
  const keyText = {
    Enter: "\r", Backspace: "\x7f", Tab: "\t", Escape: "\x1b", Insert: "\x1b[2~", Delete: "\x1b[3~",
    Home: "\x1b[H", End: "\x1b[F", ArrowUp: "\x1b[A", ArrowDown: "\x1b[B", ArrowRight: "\x1b[C", ArrowLeft: "\x1b[D",
  };
  function keyDown(event) {
    if (event.altKey || event.metaKey || event.isComposing) return;
    if (document.activeElement && document.activeElement !== document.body) return;
    let text = keyText[event.key];
    if (event.ctrlKey) {
      text = /^[a-uw-z]$/i.test(event.key) ? String.fromCharCode(event.key.toUpperCase().charCodeAt(0) - 64) : undefined;
    } else if (text === undefined && [...event.key].length === 1) {
      text = event.key;
    }
    if (text === undefined) return;
    event.preventDefault();
    kept.push(text);
  }
  const keys = document.getElementById("keys");
  function click(event) {
    const button = event.target.closest("button");
    if (!button) return;
    event.stopPropagation();
    kept.push(button);
  }
  // As the key bar does once the widget is there: its buttons leave the focus where it is.
  const keepFocus = (event) => { if (event.target.closest("button")) event.preventDefault(); };
  const listeners = [[document, "keydown", keyDown], [keys, "click", click], [keys, "pointerdown", keepFocus],
                     [keys, "mousedown", keepFocus]];
  for (const [target, type, listener] of listeners) target.addEventListener(type, listener, true);

  return {
    fit,
    options: () => ({ ...layout }),
    open(term) {
      for (const [target, type, listener] of listeners) target.removeEventListener(type, listener, true);
      widget = term;
      for (const handler of handlers.splice(0)) handler(term);
      shown.classList.remove("xterm-screen");
      shown.classList.add("over");
    },
    typeKept(term) {
      const typed = kept.splice(0);
      for (const k of typed) {
        if (typeof k === "string") term.input(k);
        else k.click();
      }
      return typed.length > 0;
    },
    shows: (rowsNow) => rowsNow[cursorRow - 1].startsWith(prompt),
    remove() {
      shown.remove();
    },
    says(text) {
      const sentence = document.createElement("p");
      sentence.textContent = text;
      shown.replaceChildren(sentence);
      shown.classList.add("said");
    },
  };
}

// What the page puts off until the first screen has been drawn (its template "later"): the
// widget's style sheet, the program and the page's other scripts, run in their order; the
// promise settles once the style sheet has loaded (or failed to).
const later = new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => {
  const template = document.getElementById("later");
  let styled = Promise.resolve();
  for (const element of template ? template.content.children : []) {
    let made = element.cloneNode();
    if (element.localName === "script") {
      made = document.createElement("script");  // a clone would not run
      made.src = element.getAttribute("src");
      made.async = false;
    } else if (element.rel === "stylesheet") {
      styled = new Promise((loaded) => {
        made.addEventListener("load", loaded);
        made.addEventListener("error", loaded);
      });
    }
    document.head.append(made);
  }
  styled.then(resolve);
})));
const first = firstScreen(screenColumns(), 25);
document.documentElement.classList.add("fitted");
