// What a screen reader hears: each line the run prints, once, in the log. A row is said when the
// cursor leaves it changed (a line accepted, a message), and the cursor's row when the cursor
// comes to it (a prompt); what is typed on the cursor's row is the screen reader's own echo. A
// scroll of the text window is found by matching the rows against those before it.
"use strict";

// The log of the widget term, whose screen has the given rows; the widget is open on the page.
// listen(now, final) looks at the rows now shown (the run's last look if final); clear() starts
// a new run's log.
function screenReaderLog(term, rows) {
  const screen = document.getElementById("screen");
  // The widget's screen reader mode keeps a list of the rows as text for a screen reader; the
  // log says each printed line once, so the widget's own live region is kept quiet.
  const widgetLive = screen.querySelector(".live-region");
  if (widgetLive) {
    widgetLive.removeAttribute("aria-live");
    widgetLive.setAttribute("aria-hidden", "true");
  }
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
  // The rows of the widget's screen reader list get the language of their text.
  const rowList = screen.querySelector(".xterm-accessibility-tree");
  if (rowList) {
    new MutationObserver(() => {
      for (const row of rowList.children) markLanguage(row, row.textContent);
    }).observe(rowList, { childList: true, subtree: true, characterData: true });
  }
  return {
    clear() {
      log.replaceChildren();
      said = Array(rows).fill("");
      shown = Array(rows).fill("");
    },
    listen(now, final) {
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
    },
  };
}
