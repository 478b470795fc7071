// The page in Debian's chromium, driven through its DevTools protocol (puppeteer-core) and served from
// 127.0.0.1 as any static host would: the form filled and the button pressed as a user does, then the
// status line, the listing, the picture's pixels and each download compared with zxmaze-cli's files
// for the same call (the Tiled map's tileset picture too); a link's round trip, a bad field's message, a step-by-step run stopped, and a
// search with its progress, cancelled and finished.
// Usage: node page_test.mjs ZXMAZE_CLI SITE_FOLDER
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import puppeteer from "puppeteer-core";
import { cliArguments, cliRun, FILES, PAGE_CASES } from "./cases.mjs";

const [cli, siteArgument] = process.argv.slice(2);
const site = resolve(siteArgument);
const scratch = mkdtempSync(join(tmpdir(), "zxmaze-page-"));
const downloads = join(scratch, "downloads");
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".png": "image/png" };

// The site, and under /cli/ the PNG files zxmaze-cli writes for the test, so that the browser decodes both.
const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, "http://x").pathname);
  const file = path.startsWith("/cli/") ? join(scratch, path.slice(5)) : join(site, path === "/" ? "index.html" : path);
  if (!existsSync(file) || !statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { "Content-Type": TYPES[extname(file)] || "application/octet-stream" });
  response.end(readFileSync(file));
});

let browser;
let page;
let origin;
const elsewhere = [];

before(async () => {
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    userDataDir: join(scratch, "profile"),
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
  page = await browser.newPage();
  page.on("pageerror", (error) => { throw error; });
  // Anything but the test's server is a fault: the page must load nothing from elsewhere.
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(origin) && !url.startsWith("data:") && !url.startsWith("blob:")) elsewhere.push(url);
  });
  const session = await browser.target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads, eventsEnabled: true });
  await page.setViewport({ width: 1100, height: 1400 });
});

after(async () => {
  assert.deepEqual(elsewhere, [], "the page asked for these");
  await browser?.close();
  server.close();
  rmSync(scratch, { recursive: true, force: true });
});

async function open(query = "") {
  await page.goto(`${origin}/${query}`);
  await page.waitForSelector('body[data-ready="true"]');
}

// Types into the form as a user does: each field emptied and typed, the radio items clicked.
async function fill(settings, seed) {
  const fields = await page.evaluate(() => window.zxmazePage.fields.map((field) => [field.key, field.defaultText]));
  await page.click(settings["random-node"] ? "#RadioGroup1Item1" : "#RadioGroup1Item0");
  await page.click(settings["half-byte"] ? "#RadioGroup2Item1" : "#RadioGroup2Item0");
  for (const [key, defaultText] of fields) {
    const value = settings[key] ?? defaultText;
    const selector = `.field[data-key="${key}"] input`;
    await page.$eval(selector, (input, text) => { input.value = text; }, value);
  }
  if (seed !== undefined) {
    await page.$eval("#seed", (input) => { input.value = ""; });
    await page.type("#seed", seed);
  }
}

async function press() {
  await page.click("#Button1");
  await page.waitForFunction(() => !document.getElementById("Button1").disabled);
}

// The pixels of the page's picture equal those of `png` (a file the server gives), as the browser
// decodes it.
async function picturePixelsEqual(png) {
  return page.evaluate(async (url) => {
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const theirs = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const ours = document.getElementById("Image1").getContext("2d").getImageData(0, 0, 600, 600).data;
    if (theirs.length !== ours.length) return `${image.width} x ${image.height}`;
    for (let i = 0; i < ours.length; ++i) if (ours[i] !== theirs[i]) return `pixel ${i >> 2} differs`;
    return "same";
  }, png);
}

// Whether two PNG files the server gives hold the same pixels, as the browser decodes them.
async function pngPixelsEqual(a, b) {
  return page.evaluate(async (urls) => {
    const pixels = [];
    for (const url of urls) {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      pixels.push({ size: `${image.width} x ${image.height}`, data: context.getImageData(0, 0, image.width, image.height).data });
    }
    if (pixels[0].size !== pixels[1].size) return `${pixels[0].size} against ${pixels[1].size}`;
    for (let i = 0; i < pixels[0].data.length; ++i) if (pixels[0].data[i] !== pixels[1].data[i]) return `pixel ${i >> 2} differs`;
    return "same";
  }, [a, b]);
}

// Clicks a download button and returns the file's bytes, or nothing when the page refused.
async function download(selector) {
  rmSync(downloads, { recursive: true, force: true });
  await page.$eval("#download-error", (element) => { element.textContent = ""; });
  await page.click(selector);
  for (let wait = 0; wait < 200; ++wait) {
    const error = await page.$eval("#download-error", (element) => element.textContent);
    if (error) return { error };
    const names = existsSync(downloads) ? readdirSync(downloads).filter((name) => !name.endsWith(".crdownload")) : [];
    if (names.length === 1) return { name: names[0], bytes: readFileSync(join(downloads, names[0])) };
    await new Promise((done) => setTimeout(done, 25));
  }
  throw new Error(`no download from ${selector}`);
}

// The page's controls for one of FILES, then its button.
async function downloadFile(request) {
  const set = (selector, value) => page.$eval(selector, (element, v) => {
    if (element.type === "checkbox") element.checked = v;
    else element.value = v;
    element.dispatchEvent(new Event("change"));
  }, value);
  if (request.kind === "bin") return download(request.compress ? '[data-file="zx0"]' : '[data-file="bin"]');
  if (request.kind === "tmx") return download('[data-file="tmx"]');
  await set("#data-label", request.label ?? "maze");
  if (request.kind === "tap") {
    await set("#tap-loader", Boolean(request.loader));
    await set("#tap-org", request.org ?? "32768");
    return download('[data-file="tap"]');
  }
  await set("#data-format", request.format);
  await set("#data-objects", Boolean(request.objects));
  await set("#data-zx0", request.compress === "zx0");
  return download('[data-file="data"]');
}

function cliPng(name, settings, seed) {
  execFileSync(cli, ["--seed", seed, ...cliArguments(settings), "-o", join(scratch, `${name}.txt`), "--png",
    join(scratch, `${name}.png`)]);
  return `/cli/${name}.png`;
}

test("the form, the picture, the listing and every download equal zxmaze-cli's", async () => {
  await open();
  for (const [k, c] of PAGE_CASES.entries()) {
    // Every download on a few cases; the listing and both pictures on all.
    const expected = cliRun(cli, c.settings, c.seed, { files: Boolean(c.files), png: join(scratch, `case${k}.png`) });
    await fill(c.settings, c.seed);
    await press();
    assert.equal(await page.$eval("#run-error", (element) => element.textContent), "", c.name);
    assert.equal(`seed ${c.seed}: ${await page.$eval("#Label7", (element) => element.textContent)}`, expected.line, c.name);
    assert.equal(await page.$eval("#listing", (element) => element.textContent), expected.listing.toString("utf8"), c.name);
    assert.equal(await picturePixelsEqual(`/cli/case${k}.png`), "same", c.name);
    const listing = await download('[data-file="listing"]');
    assert.equal(listing.name, "labirint.txt");
    assert.ok(listing.bytes.equals(expected.listing), `${c.name}: labirint.txt`);
    // The PNG is the browser's encoding: its pixels are zxmaze-cli's.
    const png = await download('[data-file="png"]');
    assert.equal(png.name, "maze.png");
    execFileSync("cp", [join(downloads, "maze.png"), join(scratch, `page${k}.png`)]);
    assert.equal(await picturePixelsEqual(`/cli/page${k}.png`), "same", `${c.name}: maze.png`);
    // The level picture likewise, at a size of the user's: zxmaze-cli --level-png's pixels.
    execFileSync(cli, ["--seed", c.seed, ...cliArguments(c.settings), "-o", join(scratch, `level${k}.txt`), "--level-png",
      join(scratch, `level${k}.png`), "--cell-size", "5"]);
    await page.$eval("#level-cell-size", (element) => { element.value = "5"; });
    const level = await download('[data-file="level-png"]');
    assert.equal(level.name, "level.png");
    execFileSync("cp", [join(downloads, "level.png"), join(scratch, `page-level${k}.png`)]);
    assert.equal(await pngPixelsEqual(`/cli/level${k}.png`, `/cli/page-level${k}.png`), "same", `${c.name}: level.png`);
    if (k === 0) {
      await page.$eval("#level-cell-size", (element) => { element.value = "17"; });
      assert.deepEqual(await download('[data-file="level-png"]'),
        { error: "--cell-size takes a number of pixels from 1 to 16, not '17'" });
    }
    for (const file of c.files ? FILES : []) {
      const made = await downloadFile(file.request);
      const want = expected.files[file.name];
      if (want.error !== undefined) {
        assert.ok(made.error, `${c.name}, ${file.name}: zxmaze-cli refused (${want.error}), the page offered a file`);
        assert.ok(want.error.includes(made.error.slice(made.error.indexOf(": ") + 2)), `${c.name}, ${file.name}`);
      } else {
        assert.equal(made.error, undefined, `${c.name}, ${file.name}`);
        assert.ok(made.bytes.equals(want.bytes), `${c.name}, ${file.name} differs`);
      }
    }
  }
});

// The Tiled map's tileset picture, beside the map: the browser's PNG of the engine's pixels against
// the one zxmaze-cli writes beside its map.
test("the tileset picture equals the one zxmaze-cli writes beside a map", async () => {
  await open("?seed=3&columns=9&rows=7");
  execFileSync(cli, ["--seed", "3", "--columns", "9", "--rows", "7", "-o", join(scratch, "map.txt"), "--tmx",
    join(scratch, "map.tmx")]);
  const tileset = await download('[data-file="tileset"]');
  assert.equal(tileset.name, "zxmaze-tiles.png");
  execFileSync("cp", [join(downloads, tileset.name), join(scratch, "page-tiles.png")]);
  assert.equal(await pngPixelsEqual("/cli/page-tiles.png", "/cli/zxmaze-tiles.png"), "same");
  const map = await download('[data-file="tmx"]');
  assert.equal(map.name, "maze.tmx");
  assert.ok(map.bytes.equals(readFileSync(join(scratch, "map.tmx"))), "maze.tmx differs");
});

test("a link brings back its maze, and every run writes its link", async () => {
  const settings = { seed: "7", columns: "32", rows: "24", halls: "5", "half-byte": true };
  const cliSettings = { columns: "32", rows: "24", halls: "5", "half-byte": true };
  await open("?seed=7&columns=32&rows=24&halls=5&half-byte");
  const expected = cliRun(cli, cliSettings, "7", { files: false });
  assert.equal(await page.$eval("#listing", (element) => element.textContent), expected.listing.toString("utf8"));
  assert.equal(await page.$eval("#RadioGroup2Item1", (element) => element.checked), true);
  // A run from the form writes the address; opening that address makes the same maze.
  await fill({ ...cliSettings, "random-node": true, "keep-corridor": "70" }, "123");
  await press();
  const link = await page.evaluate(() => location.search);
  assert.equal(link, "?seed=123&columns=32&rows=24&keep-corridor=70&halls=5&half-byte&random-node");
  const listing = await page.$eval("#listing", (element) => element.textContent);
  await open(link);
  assert.equal(await page.$eval("#listing", (element) => element.textContent), listing);
  assert.equal(settings.seed, "7");
});

test("a bad field shows the window's message there, and the last good maze stays", async () => {
  await open("?seed=5&columns=12&rows=9");
  const listing = await page.$eval("#listing", (element) => element.textContent);
  const status = await page.$eval("#Label7", (element) => element.textContent);
  await fill({ columns: "12", rows: "abc" });
  await press();
  assert.equal(await page.$eval('.field[data-key="rows"] .error', (element) => element.textContent),
    "'abc' is not a valid integer value.");
  assert.equal(await page.$eval('.field[data-key="rows"]', (element) => element.classList.contains("invalid")), true);
  assert.equal(await page.$eval("#listing", (element) => element.textContent), listing);
  assert.equal(await page.$eval("#Label7", (element) => element.textContent), status);
  assert.equal(await picturePixelsEqual(cliPng("bad", { columns: "12", rows: "9" }, "5")), "same");
  const bin = await download('[data-file="bin"]');
  assert.ok(bin.bytes.length === 12 * 9);
  // The next good run clears the message.
  await fill({ columns: "12", rows: "10" });
  await press();
  assert.equal(await page.$eval('.field[data-key="rows"] .error', (element) => element.textContent), "");
});

test("a step-by-step run shows its growth and stops at once", async () => {
  await open();
  await fill({ columns: "40", rows: "30" }, "9");
  await page.click("#CheckBox1");
  await page.click("#Button1");
  await page.waitForFunction(() => document.getElementById("Label7").textContent.startsWith("макс.количество узлов: "));
  assert.equal(await page.$eval("#stop-steps", (element) => element.hidden), false);
  await page.click("#stop-steps");
  const expected = cliRun(cli, { columns: "40", rows: "30" }, "9", { files: false, png: join(scratch, "steps.png") });
  assert.equal(`seed 9: ${await page.$eval("#Label7", (element) => element.textContent)}`, expected.line);
  assert.equal(await picturePixelsEqual("/cli/steps.png"), "same");
  await page.click("#CheckBox1");
});

test("a search reports progress, can be cancelled, and lists zxmaze-cli's matches", async () => {
  await open();
  await fill({ columns: "20", rows: "14" });
  const set = (selector, value) => page.$eval(selector, (element, v) => { element.value = v; }, value);
  await set("#where", "diameter > 1000");
  await set("#search-from", "1");
  await set("#search-count", "1000000");
  await page.click("#search-start");
  await page.waitForFunction(() => document.getElementById("search-progress").value > 0);
  await page.click("#search-cancel");
  const state = await page.$eval("#search-state", (element) => element.textContent);
  assert.match(state, /^cancelled: \d+ of 1000000 seeds, 0 matches$/);
  await new Promise((done) => setTimeout(done, 300));
  assert.equal(await page.$eval("#search-state", (element) => element.textContent), state);

  const where = "dead_ends >= 8 && loops < 52";
  await set("#where", where);
  await set("#search-from", "100");
  await set("#search-count", "200");
  await set("#search-find", "5");
  await page.click("#search-start");
  await page.waitForFunction(() => document.getElementById("search-state").textContent.startsWith("done"));
  const matches = await page.$$eval("#search-matches button", (buttons) => buttons.map((b) => b.textContent));
  const out = execFileSync(cli, ["--seed", "100", "--search", "200", "--find", "5", "--where", where, "--jobs", "1",
    "--columns", "20", "--rows", "14"], { encoding: "utf8" });
  assert.deepEqual(matches, out.trim().split("\n").map((line) => line.split(":")[0]));
  await page.click("#search-matches li:nth-child(2) button");
  await page.waitForFunction(() => document.getElementById("Label7").textContent !== "");
  assert.equal(`${matches[1]}: ${await page.$eval("#Label7", (element) => element.textContent)}`, out.split("\n")[1]);

  await set("#where", "diameter >");
  await page.click("#search-start");
  await page.waitForFunction(() => document.querySelector('.field[data-key="where"] .error').textContent !== "");
});
