// The page's screen fitted to the window: the 4:3 screen of a PC, made by the cells' own size and
// never by a transform, so that the pointer, the selection and the cells agree: one font size
// from the space there is, the line height for the height, and for 40 columns the letter spacing
// for the width. The screen fits the visual viewport, which shrinks when a phone's keyboard opens.
// Browser zoom scales the screen as it scales the page's text: the screen keeps its size in CSS
// px, so that it grows on the device, and scrolls inside its own box where it no longer fits.
// Pinch-zoom magnifies the page as it is.
"use strict";

// The screen's width in columns: ?columns=40 in the address, else the reader's last choice (the
// columns control of page_input.js keeps it), which is then put into the address, before the
// page reads it there, so that a reload or a copied link gives the same screen.
const columnsKey = "geotime1 columns";
function keepColumnsChoice() {
  const params = new URLSearchParams(location.search);
  let stored = null;
  try {
    stored = localStorage.getItem(columnsKey);
  } catch {
    return;  // no storage (a private mode, a policy): the address alone decides
  }
  if (params.has("columns") || stored !== "40") return;
  params.set("columns", "40");
  history.replaceState(history.state, "", `${location.pathname}?${params}${location.hash}`);
}
keepColumnsChoice();

// The browser's zoom as a factor of the zoom the page was first fitted at (1 there). Browser zoom
// changes the device pixel ratio and the CSS size of the window together, its size in device
// pixels staying; a window moved to a monitor of another ratio keeps its CSS size, and a window
// resized keeps its ratio. A browser may tell the two halves of one zoom in separate events (a
// resize, then a new ratio, or the other way round), or a new ratio in no event at all, so a
// burst of changes, each less than settleMs after the one before, is judged as a whole against
// the state before it: the ratio, the sizes and the screen's font (font() gives it) when the last
// burst ended; at its end the fit looks once more (again()). The device's own ratio (the ratio at
// zoom 1) is kept for the tab, so that a reload keeps the zoom's effect.
const settleMs = 300;
function zoomTracker(font, again) {
  const baseKey = "geotime1 base ratio";
  const ratio = () => window.devicePixelRatio || 1;
  let base = ratio();
  try {
    base = Number(sessionStorage.getItem(baseKey)) || base;
  } catch {
    // no storage: the zoom counts from this load
  }
  const keep = () => {
    try {
      sessionStorage.setItem(baseKey, String(base));
    } catch {
      // the zoom then counts from the next load
    }
  };
  // The ratio, the window's CSS size and the visual viewport's height when the last burst ended;
  // during a burst, the font from before it, its last look and the device's ratio that it gives
  // so far (base until it ends).
  let settled = null;
  let burst = null;
  let timer = 0;
  let ending = false;
  const end = () => {
    ending = true;
    try {
      again();
    } finally {
      ending = false;
    }
    if (!burst) return;
    settled = burst.now;
    base = burst.base;
    burst = null;
    keep();
  };
  return {
    // What changed since the last burst ended: "same", "zoom" (the screen then keeps its font)
    // or "other"; and, within a burst, the font from before it.
    look(view) {
      // The visual viewport's width aside: a scroll bar of the page comes and goes with it.
      const now = { ratio: ratio(), width: innerWidth, height: innerHeight, viewHeight: view.height };
      if (!settled) {
        settled = now;
        keep();
        return { change: "other", font: null };
      }
      if (["ratio", "width", "height", "viewHeight"].every((key) => now[key] === settled[key])) {
        const before = burst && burst.font;
        burst = null;  // back where it started: nothing to settle
        clearTimeout(timer);
        return { change: "same", font: before };
      }
      burst = burst || { font: font() };
      burst.now = now;
      burst.base = base;
      clearTimeout(timer);
      if (!ending) timer = setTimeout(end, settleMs);
      if (now.ratio === settled.ratio) return { change: "other", font: burst.font };
      // The same device pixels, up to the rounding of the CSS size to whole pixels.
      const kept = (key) => Math.abs(now[key] * now.ratio - settled[key] * settled.ratio) <= now.ratio + settled.ratio;
      const zoomed = kept("width") && kept("height");
      if (!zoomed) burst.base = (base * now.ratio) / settled.ratio;  // another monitor
      return { change: zoomed ? "zoom" : "other", font: burst.font };
    },
    factor: () => Math.min(8, Math.max(0.125, ratio() / (burst ? burst.base : base))),
  };
}

// Under prefers-reduced-motion the cursor keeps the shape the program asks for (DECSCUSR) and
// does not blink; the program's bytes stay as they are.
function steadyCursor(term) {
  const reduced = window.matchMedia("(prefers-reduced-motion: reduce)");
  let blink = term.options.cursorBlink;
  const shapes = { 1: "block", 2: "block", 3: "underline", 4: "underline", 5: "bar", 6: "bar" };
  term.parser.registerCsiHandler({ intermediates: " ", final: "q" }, (params) => {
    const code = params[0] || 1;  // 0 is the terminal's default, a blinking block
    if (shapes[code]) term.options.cursorStyle = shapes[code];
    blink = code % 2 === 1;
    term.options.cursorBlink = blink && !reduced.matches;
    return true;
  });
  reduced.addEventListener("change", () => { term.options.cursorBlink = blink && !reduced.matches; });
}

// Fits the widget's screen now and whenever the window, the zoom, the fonts or the pointer
// change; returns the fit, to run again once the widget has drawn.
function fitScreen(term, columns, rows) {
  const screen = document.getElementById("screen");
  const frame = document.getElementById("frame");
  const keys = document.getElementById("keys");
  const endLine = document.getElementById("end");
  const main = document.querySelector("main");
  const touch = window.matchMedia("(any-pointer: coarse)");
  const fontKeys = ["fontSize", "lineHeight", "letterSpacing"];
  const zoom = zoomTracker(() => Object.fromEntries(fontKeys.map((key) => [key, term.options[key]])), () => fit(true));
  steadyCursor(term);

  // The screen's size in CSS px: the first screen's own figures, which need no layout, else the
  // widget's as laid out.
  const sizeOf = (drawn) => (term.laidOut ? term.laidOut() : { width: drawn.offsetWidth, height: drawn.offsetHeight });

  // What the page around the screen takes, read at once (one layout): the frame's padding, the
  // page's padding and gap, the key bar's height and the height of the lines under it.
  function around() {
    const mainStyle = getComputedStyle(main);
    const gap = parseFloat(mainStyle.rowGap) || 0;
    const keysHeight = keys.offsetHeight;
    let rest = 0;
    for (const element of main.children) {
      if (element === frame || element === keys || element.classList.contains("unseen")) continue;
      if (element.offsetHeight) rest += element.offsetHeight + gap;
    }
    if (!endLine.offsetHeight) rest += keysHeight + gap;  // room for the end line
    return { framing: frame.offsetWidth - screen.offsetWidth, pad: parseFloat(mainStyle.paddingTop) || 0, gap,
             keysHeight, rest };
  }

  // The room for the screen's cells in a view of the given CSS size: the width and the height
  // of its box, and the width of the 4:3 screen that fits them. Below the screen: the key bar
  // always; the lines under it while they leave the screen most of the height, else they are
  // scrolled to.
  function room(viewWidth, viewHeight, page) {
    let below = page.keysHeight + page.gap;
    if (viewHeight - below - page.rest > viewHeight * 0.6) below += page.rest;
    const width = viewWidth - 2 * page.pad - page.framing;
    const height = viewHeight - 2 * page.pad - page.framing - below;
    return { width, height, screenWidth: Math.max(Math.min(width, (height * 4) / 3), columns) };
  }

  // The cell's height in whole device pixels, and the width that makes the screen 4:3; then the
  // largest font whose glyphs fit the cell, found from the sizes the widget measures (glyph
  // widths do not scale quite in proportion). Width left over goes between the glyphs in whole
  // device pixels, the font a little smaller to make up the rest; the line height makes up the
  // height (the widget multiplies its glyph height by it and floors).
  function fitFont(drawn, screenWidth) {
    const ratio = window.devicePixelRatio || 1;
    const cellHeight = Math.max(1, Math.floor(((screenWidth * 3) / 4 / rows) * ratio)) / ratio;
    const wantWidth = (cellHeight * rows * 4) / 3 / columns;
    const measure = (size) => {
      term.options.fontSize = size;
      term.options.lineHeight = 1;
      term.options.letterSpacing = 0;
      const laidOut = sizeOf(drawn);
      return { size, width: laidOut.width / columns, height: laidOut.height / rows };
    };
    const eighth = (size) => Math.max(1, Math.floor(size * 8) / 8);
    let m = measure(18);  // the same start every time: a fit with nothing changed changes nothing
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
  }

  // The screen's box: no larger than the room in the view, so that a screen zoomed past it
  // scrolls inside the box and never the page sideways; the cursor's row in sight in it.
  let box = null;
  function bound(view, page) {
    const drawn = screen.querySelector(".xterm-screen");
    const cellHeight = sizeOf(drawn).height / rows;
    const space = room(view.width, view.height, page);
    const zoomedIn = zoom.factor() > 1.01;
    box = zoomedIn ? { width: Math.max(space.width, columns), height: Math.max(space.height, 3 * cellHeight) } : null;
    screen.style.maxWidth = box ? `${box.width}px` : "";
    screen.style.maxHeight = box ? `${box.height}px` : "";
    revealCursor();
  }
  function revealCursor() {
    if (!box) return;
    const drawn = screen.querySelector(".xterm-screen");
    const laidOut = sizeOf(drawn);
    const cell = { width: laidOut.width / columns, height: laidOut.height / rows };
    const buffer = term.buffer.active;
    // The nearest scroll that shows the cell and, where there is room, a margin of cells around it.
    const reveal = (start, size, scroll, view, margin) => {
      const m = Math.max(0, Math.min(margin, (view - size) / 2));
      if (start - m < scroll) return Math.max(0, start - m);
      if (start + size + m > scroll + view) return start + size + m - view;
      return scroll;
    };
    screen.scrollLeft = reveal(buffer.cursorX * cell.width, cell.width, screen.scrollLeft, screen.clientWidth,
                               4 * cell.width);
    screen.scrollTop = reveal(buffer.cursorY * cell.height, cell.height, screen.scrollTop, screen.clientHeight,
                              cell.height);
  }
  term.onCursorMove(revealCursor);

  // The fit: the font again (changed) only where the window changed, else (a new run, the fonts
  // loaded, another pointer) always; the box always.
  function fit(changed = false) {
    keys.classList.toggle("touch", touch.matches);
    const view = window.visualViewport || { width: innerWidth, height: innerHeight, scale: 1 };
    if (view.scale > 1.001) return;  // pinch-zoom: the reader magnifies the page as it is
    const drawn = screen.querySelector(".xterm-screen");
    const page = around();  // every size read before any is written
    // A zoom keeps the font in CSS px; anything else fits the screen to the view as it would be
    // at the zoom of the first fit.
    // Within a burst of changes, a zoom or a return to where the burst started gives back the
    // font from before it, whatever the looks in between fitted.
    const { change, font } = zoom.look(view);
    if (change === "other" || (change === "same" && !changed)) {
      const factor = zoom.factor();
      fitFont(drawn, room(view.width * factor, view.height * factor, page).screenWidth);
    } else if (font) {
      for (const key of fontKeys) if (term.options[key] !== font[key]) term.options[key] = font[key];
    }
    bound(view, page);
  }
  // Fonts that load late change the glyphs; the page's own fonts are the system's, there at once.
  document.fonts.ready.then(() => { if (document.fonts.size) fit(); });
  (window.visualViewport || window).addEventListener("resize", () => fit(true));
  touch.addEventListener("change", () => fit());
  // A new ratio without a resize: the window moved to another monitor, or a zoom that kept the
  // CSS size in whole pixels.
  const watchRatio = () => {
    window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener("change", () => {
      fit(true);
      watchRatio();
    }, { once: true });
  };
  watchRatio();
  return () => fit();
}
