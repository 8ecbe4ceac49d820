// The page's first prompt against a yardstick timed in the same run: a static page on the same
// server whose one script writes the same prompt as text; and against the page as it was before
// its first screen (the site of git revision BEFORE, built once into build-web/bench-before-REV/
// from `git archive`), all three in turn. Each load is a first visit (a browser context of its
// own: no cache, no service worker), in headless Chromium on localhost. Per load: the first
// prompt, the first frame after navigation in which the prompt shows (the page's first screen or
// the widget's); the widget's prompt, the first frame in which the widget shows it, the program
// then waiting for keys; and the largest contentful paint, its time and its element. Also the
// site's size, each file compressed with gzip -9 as a server would send it.
//   node bench/page_load.js [SITE_FOLDER] [LOADS] [BEFORE]     (build-web/site, 21, bfc67e5)
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require(path.join(__dirname, "../platform/web/node_modules/puppeteer-core"));
const { chromium } = require(path.join(__dirname, "../tests/web/browsers.js"));
const { serve } = require(path.join(__dirname, "../tests/web/static_server.js"));

const source = path.join(__dirname, "..");
const site = process.argv[2] || path.join(source, "build-web/site");
const loads = Number(process.argv[3] || 21);
const before = process.argv[4] || "bfc67e5";
const prompt = "Gradi .....";

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The site of revision rev, built as scripts/web-build.sh builds it (only the site), once.
function siteBefore(rev) {
  const commit = execFileSync("git", ["-C", source, "rev-parse", "--short", rev], { encoding: "utf8" }).trim();
  const tree = path.join(source, `build-web/bench-before-${commit}`);
  const built = path.join(tree, "build-web/site");
  if (fs.existsSync(path.join(built, "sw.js"))) return built;
  console.log(`building the site of ${commit} in ${tree} (once)`);
  fs.mkdirSync(tree, { recursive: true });
  execFileSync("sh", ["-c", `git -C "${source}" archive ${commit} | tar -x -C "${tree}"`]);
  fs.symlinkSync(path.join(source, "platform/web/node_modules"), path.join(tree, "platform/web/node_modules"));
  const env = { ...process.env, NODE_PATH: "/usr/share/nodejs" };
  execFileSync("emcmake", ["cmake", "--preset", "web"], { cwd: tree, env, stdio: "ignore" });
  execFileSync("cmake", ["--build", "--preset", "web", "--target", "site", "-j", process.env.JOBS || "6"],
               { cwd: tree, env, stdio: "ignore" });
  return built;
}

// In each page from its start: the times of the two prompts, and the largest contentful paint.
function watch(text) {
  const shownIn = (element) => !!element && element.textContent.includes(text) &&
                               (!element.checkVisibility || element.checkVisibility({ visibilityProperty: true }));
  window.bench = { lcp: null };
  window.firstPromptAt = new Promise((resolve) => {
    const look = () => {
      const rows = [...document.querySelectorAll("#screen .xterm-rows")];
      if (rows.some(shownIn) || (!document.getElementById("screen") && shownIn(document.body))) resolve(performance.now());
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  window.widgetPromptAt = new Promise((resolve) => {
    const look = () => {
      if (!document.getElementById("screen")) resolve(0);
      else if (shownIn(document.querySelector("#screen .xterm .xterm-rows"))) resolve(performance.now());
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      const e = entry.element;
      const name = !e ? "(gone)" : e.tagName.toLowerCase() + (e.id ? `#${e.id}` : "") +
                                   (e.className && typeof e.className === "string" ? `.${e.className.trim().split(/\s+/).join(".")}` : "") +
                                   (e.closest && e.closest(".first") ? " in the first screen" : "") +
                                   ` "${(e.textContent || "").trim().slice(0, 30)}"`;
      window.bench.lcp = { at: entry.startTime, element: name };
    }
  }).observe({ type: "largest-contentful-paint", buffered: true });
}

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "geotime1-bench-"));
  fs.cpSync(site, path.join(work, "page"), { recursive: true });
  fs.cpSync(siteBefore(before), path.join(work, "before"), { recursive: true });
  fs.mkdirSync(path.join(work, "yardstick"));
  fs.writeFileSync(path.join(work, "yardstick/index.html"),
                   '<!doctype html><html><head><meta charset="utf-8"><title>yardstick</title></head>' +
                   '<body><pre id="text"></pre><script src="yardstick.js"></script></body></html>\n');
  fs.writeFileSync(path.join(work, "yardstick/yardstick.js"),
                   `document.getElementById("text").textContent = "\\n".repeat(9) + "          ${prompt} ";\n`);
  const server = await serve(work, 0, "/");
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "geotime1-chromium-"));
  const browser = await puppeteer.launch(chromium(profile));
  const variants = ["page", "before", "yardstick"];
  const times = Object.fromEntries(variants.map((v) => [v, { first: [], widget: [], lcp: [], elements: {} }]));
  try {
    for (let i = 0; i < loads; ++i) {
      for (const name of variants) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({ width: 1280, height: 800 });
        await page.evaluateOnNewDocument(watch, prompt);
        await page.goto(`${base}${name}/`);
        const t = await page.evaluate(async () => ({
          first: await window.firstPromptAt, widget: await window.widgetPromptAt, lcp: window.bench.lcp,
        }));
        const v = times[name];
        v.first.push(t.first);
        v.widget.push(t.widget);
        if (t.lcp) {
          v.lcp.push(t.lcp.at);
          v.elements[t.lcp.element] = (v.elements[t.lcp.element] || 0) + 1;
        }
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(work, { recursive: true, force: true });
  }
  const yardstick = median(times.yardstick.first);
  console.log(`median of ${loads} first visits each, in turn; static page ${yardstick.toFixed(1)} ms`);
  for (const [name, label] of [["page", "page"], ["before", `page of ${before}`]]) {
    const v = times[name];
    const first = median(v.first), widget = median(v.widget);
    const element = Object.entries(v.elements).sort((a, b) => b[1] - a[1])[0];
    console.log(`${label}: first prompt ${first.toFixed(1)} ms (${(first / yardstick).toFixed(2)}x the static page), ` +
                `widget's prompt ${widget.toFixed(1)} ms (${(widget / yardstick).toFixed(2)}x); largest contentful ` +
                `paint ${median(v.lcp).toFixed(1)} ms, ${element ? `${element[0]} (${element[1]} of ${loads})` : "none"}`);
  }
  let bytes = 0;
  for (const name of fs.readdirSync(site)) bytes += zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length;
  console.log(`site: ${bytes} bytes in ${fs.readdirSync(site).length} files with gzip -9`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
