// What the page types into the program besides the widget's own keys: a phone's keyboard, the
// key bar under the screen, copy and paste; the keys the page keeps for itself; and the choice
// of 80 or 40 columns.
"use strict";

// The input of the widget term: page.send(codes) types bytes (-1 the break key), page.ended()
// says whether the run has ended, and page.userActed is set at a key or a button.
function takeInput(term, page) {
  const screen = document.getElementById("screen");
  const keys = document.getElementById("keys");
  const again = document.getElementById("again");
  const touch = window.matchMedia("(any-pointer: coarse)");
  const input = term.textarea;
  // Digits, a point and a minus sign are most of what the program reads; "abc" switches to the
  // full keyboard.
  input.setAttribute("inputmode", "decimal");
  input.setAttribute("enterkeyhint", "enter");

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
    if (event.key === "Tab" && plain && !event.shiftKey && page.ended()) {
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
    if (event.type === "keydown") page.userActed = true;
    return true;
  });
  input.addEventListener("paste", () => { page.userActed = true; });

  function leaveScreen() {
    const next = [...keys.querySelectorAll("button"), again].find((b) => b.offsetParent);
    if (next) next.focus();
  }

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
      page.userActed = true;
      const key = button.dataset.key;
      if (key === "break") page.send([-1]);  // the break key has no byte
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
  columnsControl();
}

// The columns control: 80 or 40 columns, the choice kept for the next visit (page_fit.js puts it
// into the address) and in the address. The width of a running screen never changes: the page
// starts again at the other width, a new run.
function columnsControl() {
  const button = document.getElementById("columns");
  const what = document.getElementById("columns-what");
  const forty = screenColumns() === 40;
  const params = new URLSearchParams(location.search);
  if (forty) {
    button.textContent = "Use 80 columns";
    what.textContent = "for the program's own width, with narrower cells (a new run starts)";
  }
  button.addEventListener("click", () => {
    try {
      localStorage.setItem(columnsKey, forty ? "80" : "40");
    } catch {
      // no storage: the address alone keeps the choice
    }
    if (forty) params.delete("columns");
    else params.set("columns", "40");
    const query = params.toString();
    location.assign(`${location.pathname}${query ? `?${query}` : ""}${location.hash}`);
  });
}
