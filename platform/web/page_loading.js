// How the page loads: what it says while the program loads, when a run cannot start and when a
// run has ended; and the offline copy of the site, which a service worker keeps.
"use strict";

// The lines around the run: the first screen (page_first.js), or where there is none "Loading
// the program…", over the screen until the program has drawn; and under it the end line, with
// "Run again". first is the first screen shown, or null.
function runMessages(first) {
  const loading = document.getElementById("loading");
  const endLine = document.getElementById("end");
  const statusText = document.getElementById("status");
  const again = document.getElementById("again");
  const fromDisk = location.protocol === "file:";
  const serveHint = "This browser does not run the program from a file on disk: serve the folder " +
                    "with any web server (for example python3 -m http.server in it) and open it there.";

  let waiting = false;  // for the program to draw
  let cover = first;     // over the widget: the first screen, or what a failure says in its place
  // The widget's screen is the program's now.
  function shown() {
    waiting = false;
    loading.hidden = true;
    if (cover) cover.remove();
    cover = first = null;
  }
  // A run that cannot start: the reason in one sentence, in place of the first screen and on the
  // end line, and "Run again" only where trying again may help.
  function cannotStart(text, retry) {
    loading.hidden = true;
    waiting = false;
    if (cover) cover.says(text);
    first = null;
    statusText.textContent = text;
    again.hidden = !retry;
    endLine.hidden = false;
  }
  function endText(status) {
    const how = { 0: "ended normally", 1: "ended with an error", 130: "ended by a break",
                  255: "ended with a fatal error" }[status] || "ended";
    return `The program ${how} (exit status ${status}).`;
  }
  return {
    again,
    noWebAssembly: () => cannotStart("This browser cannot run WebAssembly, which the program needs.", false),
    // Scripts of the page that did not load, by name.
    missing: (names) => cannotStart(
      fromDisk ? serveHint : `The page could not load ${names.join(" and ")}: reload it.`, false),
    // A run starts: over the screen the first screen where it is still there, else the loading
    // message.
    starting() {
      endLine.hidden = true;
      if (!first && cover) cover.remove();
      cover = first;
      loading.hidden = !!first;
      waiting = true;
    },
    // Whether the program has yet to draw.
    loading: () => waiting,
    // Whether the widget's rows now show what the program draws first: the first screen's prompt
    // where it is shown (which then goes), else anything. The loading message goes then.
    drawn(rows) {
      if (!(first ? first.shows(rows) : rows.some((r) => r.trim()))) return false;
      shown();
      return true;
    },
    failed: (error) => cannotStart(fromDisk ? serveHint : `The program could not start: ${error}`, !fromDisk),
    ended(status) {
      shown();  // also where the run ends before its first prompt
      statusText.textContent = endText(status);
      again.hidden = false;
      endLine.hidden = false;
    },
  };
}

// The site works offline once visited: a service worker keeps its files. A new version waits
// until this page has loaded all of its own files (the program has drawn), then takes over; the
// page reloads at once unless it is in use (page.userActed), else at "Run again" (page.updated
// tells the run), so that it never runs old and new files together. Returns what to call once the
// program has drawn.
function keepOffline(page) {
  if (!("serviceWorker" in navigator && /^https?:$/.test(location.protocol))) return () => {};
  const wasControlled = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (!wasControlled) return;
    page.updated = true;
    if (!page.userActed) location.reload();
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
  return () => {
    drawn = true;
    registered.then((registration) => {
      if (!registration) return;
      takeOver(registration);
      registration.update().catch(() => {});
    });
  };
}
