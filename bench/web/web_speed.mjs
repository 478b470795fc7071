// A default run in the page's engine, in Debian's chromium (headless, the page served from
// 127.0.0.1 as any static host would) and in Node, timed as the native benchmark
// BM_DefaultRunListingInMemory times it: many runs from consecutive seeds, each reading its listing.
// The page's run also hands its picture's pixels to JavaScript, which the native figure leaves out,
// so the page's figure is the dearer one. Prints the median of `rounds` rounds of `runs` runs each.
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

// The same loop in either place: `engine` is the page's Engine; returns microseconds per run.
function timeRuns(engine, runs, firstSeed) {
  const start = performance.now();
  let bytes = 0;
  for (let k = 0; k < runs; ++k) bytes += engine.run({}, String(firstSeed + k), false).listing.length;
  const micros = ((performance.now() - start) * 1000) / runs;
  if (bytes === 0) throw new Error("no listing");
  return micros;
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
    const times = await page.evaluate(
      (source, runs, rounds) => {
        const timeRuns = eval(`(${source})`);
        const engine = new window.zxmazePage.module.Engine();
        timeRuns(engine, runs, 1000);  // warm-up: the module's code compiled by the optimising tier
        return Array.from({ length: rounds }, (_, round) => timeRuns(engine, runs, round * runs));
      },
      timeRuns.toString(), runs, rounds);
    return median(times);
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

async function inNode() {
  const module = await require(join(site, "zxmaze-web.js"))();
  const engine = new module.Engine();
  timeRuns(engine, runs, 1000);
  return median(Array.from({ length: rounds }, (_, round) => timeRuns(engine, runs, round * runs)));
}

const chromium = await inChromium();
const node = await inNode();
console.log(`default run in chromium: ${chromium.toFixed(1)} us (median of ${rounds} rounds of ${runs} runs)`);
console.log(`default run in node:     ${node.toFixed(1)} us`);
