// The page's first prompt against a yardstick timed in the same run: a static page on the same
// server whose one script writes the same prompt as text. Each load is a first visit (a browser
// context of its own: no cache, no service worker), in headless Chromium on localhost; the time is
// that of the first frame after navigation in which the prompt is there. Also the site's size, each
// file compressed with gzip -9 as a server would send it.
//   node bench/page_load.js [SITE_FOLDER] [LOADS]      (build-web/site, 21)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require(path.join(__dirname, "../platform/web/node_modules/puppeteer-core"));
const { chromium } = require(path.join(__dirname, "../tests/web/browsers.js"));
const { serve } = require(path.join(__dirname, "../tests/web/static_server.js"));

const site = process.argv[2] || path.join(__dirname, "../build-web/site");
const loads = Number(process.argv[3] || 21);
const prompt = "Gradi .....";

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "geotime1-bench-"));
  fs.cpSync(site, work, { recursive: true });
  fs.writeFileSync(path.join(work, "yardstick.html"),
                   '<!doctype html><html><head><meta charset="utf-8"><title>yardstick</title></head>' +
                   '<body><pre id="screen"></pre><script src="yardstick.js"></script></body></html>\n');
  fs.writeFileSync(path.join(work, "yardstick.js"),
                   `document.getElementById("screen").textContent = "\\n".repeat(9) + "          ${prompt} ";\n`);
  const server = await serve(work, 0, "/");
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "geotime1-chromium-"));
  const browser = await puppeteer.launch(chromium(profile));
  const times = { page: [], yardstick: [] };
  try {
    for (let i = 0; i < loads; ++i) {
      for (const [name, file] of [["page", "index.html"], ["yardstick", "yardstick.html"]]) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.evaluateOnNewDocument((text) => {
          window.promptAt = new Promise((resolve) => {
            const look = () => {
              const shown = window.geotime1 ? window.geotime1.rows().join("\n")
                                            : (document.body && document.body.textContent) || "";
              if (shown.includes(text)) resolve(performance.now());
              else requestAnimationFrame(look);
            };
            requestAnimationFrame(look);
          });
        }, prompt);
        await page.goto(base + file);
        times[name].push(await page.evaluate(() => window.promptAt));
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(work, { recursive: true, force: true });
  }
  const pageMs = median(times.page), yardstickMs = median(times.yardstick);
  console.log(`first prompt, median of ${loads} first visits: page ${pageMs.toFixed(1)} ms, ` +
              `static page ${yardstickMs.toFixed(1)} ms: ${(pageMs / yardstickMs).toFixed(2)}x`);
  let bytes = 0;
  for (const name of fs.readdirSync(site)) bytes += zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length;
  console.log(`site: ${bytes} bytes in ${fs.readdirSync(site).length} files with gzip -9`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
