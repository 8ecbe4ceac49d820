// How the page's scripts start Debian's browsers headless with puppeteer-core: the options of
// puppeteer.launch for a browser with its profile in the given folder.
"use strict";

// Chromium, without the background work that a first run would start (as root, without its
// sandbox, which root cannot have).
function chromium(profile) {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return { executablePath: "/usr/bin/chromium", headless: true, args };
}

// Firefox ESR, over WebDriver BiDi.
function firefox(profile) {
  return { browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true, userDataDir: profile };
}

module.exports = { chromium, firefox };
