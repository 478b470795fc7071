// A default run in the page's engine, in Debian's chromium (headless, the page served from
// 127.0.0.1 as any static host would) and in Node, timed as the native benchmark
// BM_DefaultRunListingInMemory times it: many runs from consecutive seeds, each reading its listing.
// Three figures a place: the engine alone (the native benchmark's loop inside the module, one call for
// all the runs: like for like with the native figure), the page's run (engine.run as the page calls
// it, its listing and picture handed to JavaScript) and, in chromium, that run with its picture painted
// on the page's canvas. Prints the median of `rounds` rounds of `runs` runs each.
// Usage: node --no-experimental-fetch web_speed.mjs SITE_FOLDER [runs] [rounds]   (run by bench/web/web-speed)
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";

const [siteArgument, runsArgument = "200", roundsArgument = "9"] = process.argv.slice(2);
const site = resolve(siteArgument);
const runs = Number(runsArgument);
const rounds = Number(roundsArgument);
const require = createRequire(resolve("tests/web/package.json"));
const puppeteer = require("puppeteer-core");

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The same loops in either place: `module` is the page's module, `engine` its Engine, `paint` the
// page's painting of a run's cells (or nothing); each returns microseconds per run.
function timeLoops(module, engine, paint, runs, firstSeed) {
  const time = (loop) => {
    const start = performance.now();
    const bytes = loop();
    if (!(bytes > 0)) throw new Error("no listing");
    return ((performance.now() - start) * 1000) / runs;
  };
  const pageRuns = (withPaint) => () => {
    let bytes = 0;
    for (let k = 0; k < runs; ++k) {
      const run = engine.run({}, String(firstSeed + k), false);
      if (withPaint) paint(run.cells);
      bytes += run.listing.length;
    }
    return bytes;
  };
  return {
    engine: time(() => module.defaultRunListings(String(firstSeed), runs)),
    run: time(pageRuns(false)),
    painted: paint ? time(pageRuns(true)) : NaN,
  };
}

function medians(samples) {
  const result = {};
  for (const key of Object.keys(samples[0])) result[key] = median(samples.map((sample) => sample[key]));
  return result;
}

async function inChromium() {
  const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm" };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = join(site, path === "/" ? "index.html" : path);
    if (!existsSync(file) || !statSync(file).isFile()) return response.writeHead(404).end();
    response.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream" });
    response.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const profile = mkdtempSync(join(tmpdir(), "zxmaze-bench-"));
  const browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForSelector('body[data-ready="true"]');
    const samples = await page.evaluate(
      (source, runs, rounds) => {
        const timeLoops = eval(`(${source})`);
        const { module, paintCells } = window.zxmazePage;
        const engine = new module.Engine();
        timeLoops(module, engine, paintCells, runs, 1000);  // warm-up: the module's code compiled by the optimising tier
        return Array.from({ length: rounds }, (_, round) => timeLoops(module, engine, paintCells, runs, round * runs));
      },
      timeLoops.toString(), runs, rounds);
    return medians(samples);
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function inNode() {
  const module = await require(join(site, "zxmaze-web.js"))();
  const engine = new module.Engine();
  timeLoops(module, engine, null, runs, 1000);
  return medians(Array.from({ length: rounds }, (_, round) => timeLoops(module, engine, null, runs, round * runs)));
}

const chromium = await inChromium();
const node = await inNode();
console.log(`median of ${rounds} rounds of ${runs} default runs, us a run:`);
console.log(`engine alone in chromium: ${chromium.engine.toFixed(1)}`);
console.log(`engine alone in node: ${node.engine.toFixed(1)}`);
console.log(`page's run in chromium: ${chromium.run.toFixed(1)}`);
console.log(`page's run in node: ${node.run.toFixed(1)}`);
console.log(`page's run painted in chromium: ${chromium.painted.toFixed(1)}`);
