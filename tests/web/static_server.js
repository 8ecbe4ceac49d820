// A plain static file server: the files of one folder under a path prefix, with their content
// types and no other headers (no cross-origin isolation). Used by `make serve` and the page test.
//   node static_server.js FOLDER [PORT] [PREFIX]    PORT 0 picks a free one; prints the address
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".png": "image/png", ".svg": "image/svg+xml", ".txt": "text/plain",
  ".webmanifest": "application/manifest+json",
};

// hold, where given, is asked for each file's name; a promise it returns holds the answer until
// it settles, and one that fails makes it a 404 (a test that looks at the page while a file is on
// its way, or lost).
function serve(folder, port, prefix, hold = () => null) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://localhost");
    let name = decodeURIComponent(url.pathname);
    if (!name.startsWith(prefix)) return fail(response, 404);
    name = name.slice(prefix.length) || "index.html";
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep)) return fail(response, 403);
    Promise.resolve(hold(name)).then(() => fs.readFile(file, (error, data) => {
      if (error) return fail(response, 404);
      response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      response.end(data);
    }), () => fail(response, 404));
  });
  return new Promise((resolve) => {
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

function fail(response, code) {
  response.writeHead(code, { "Content-Type": "text/plain" });
  response.end(`${code}\n`);
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port = "8080", prefix = "/"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node static_server.js FOLDER [PORT] [PREFIX]");
    process.exit(2);
  }
  serve(folder, Number(port), prefix).then((server) => {
    console.log(`serving ${folder} at http://127.0.0.1:${server.address().port}${prefix}`);
  });
}
