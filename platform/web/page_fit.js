// The page's screen fitted to the window: the 4:3 screen of a PC, made by the cells' own size and
// never by a transform, so that the pointer, the selection and the cells agree: one font size
// from the space there is, the line height for the height, and for 40 columns the letter spacing
// for the width. The screen fits the visual viewport, which shrinks when a phone's keyboard opens.
"use strict";

// Fits the widget's screen now and whenever the window, the fonts or the pointer change; returns
// the fit, to run again once the widget has drawn.
function fitScreen(term, columns, rows) {
  const screen = document.getElementById("screen");
  const frame = document.getElementById("frame");
  const turn = document.getElementById("turn");
  const keys = document.getElementById("keys");
  const endLine = document.getElementById("end");
  const touch = window.matchMedia("(any-pointer: coarse)");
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
    const cellWidth = drawn.offsetWidth / columns;
    turn.hidden = !(cellWidth < 5 && view.height > view.width);
  }
  // Fonts that load late change the glyphs; the page's own fonts are the system's, there at once.
  document.fonts.ready.then(() => { if (document.fonts.size) fit(); });
  (window.visualViewport || window).addEventListener("resize", fit);
  touch.addEventListener("change", fit);
  return fit;
}
