// The README's picture of the page: the screen after a conversion of 359, 59 and 59, waiting for
// the closing Enter, in headless Chromium; beside it OUTPUT.txt, the text of the screen's rows, which
// the docs test compares with the expected screen (a picture is not the same bytes across browser
// and font versions, its text is).
//   node page_picture.js SITE_FOLDER OUTPUT.png
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require(path.join(__dirname, "../../platform/web/node_modules/puppeteer-core"));
const { chromium } = require("./browsers.js");
const { serve } = require("./static_server.js");

(async () => {
  const [site, output] = process.argv.slice(2);
  const server = await serve(site, 0, "/");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "geotime1-chromium-"));
  const browser = await puppeteer.launch({ ...chromium(profile), defaultViewport: { width: 960, height: 760 } });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    const shows = (text) => page.waitForFunction(
      (t) => window.geotime1 && window.geotime1.rows().join("\n").includes(t), { timeout: 5000 }, text);
    await shows("Gradi");
    await page.keyboard.type("359\r59\r59\r");
    await shows("press ENTER");
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.screenshot({ path: output });
    const rows = await page.evaluate(() => window.geotime1.rows());
    fs.writeFileSync(output.replace(/\.png$/, "") + ".txt", rows.map((row) => row.trimEnd() + "\n").join(""));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
