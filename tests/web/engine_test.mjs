// The page's engine (the WebAssembly module) against zxmaze-cli: for each case the run's line and
// facts, the listing, and every file the page offers must be zxmaze-cli's bytes, or its refusal.
// Usage: node --no-experimental-fetch engine_test.mjs ZXMAZE_CLI SITE_FOLDER
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { test } from "node:test";
import { cliRun, FILES, PAGE_CASES } from "./cases.mjs";

const [cli, site] = process.argv.slice(2);
const require = createRequire(import.meta.url);
const module = await require(resolve(site, "zxmaze-web.js"))();
const engine = new module.Engine();

// The page's cases and more: seeds across the range, every setting moved, sizes at the edges.
const CASES = [
  ...PAGE_CASES,
  ...["0", "1", "42", "4294967296", "9007199254740993"].map((seed) => ({ name: `default, seed ${seed}`, seed, settings: {} })),
  { name: "no halls, few attempts", seed: "9", settings: { halls: "0", attempts: "1", "same-direction": "0" } },
  { name: "every decoration", seed: "12", settings: { pillars: "0", wall2: "100", "enemies-left": "50", "enemies-right": "100", boxes: "100" } },
  { name: "values wrap as the window's", seed: "4", settings: { attempts: "266", "max-hall": "$FF", halls: "65536", columns: "0x20", rows: " 9" } },
  { name: "128 x 2", seed: "2", settings: { columns: "128", rows: "2" } },
  { name: "2 x 128, random node, half byte", seed: "6", settings: { columns: "2", rows: "128", "random-node": true, "half-byte": true } },
];

for (const c of CASES) {
  test(c.name, () => {
    const expected = cliRun(cli, c.settings, c.seed);
    const run = engine.run(c.settings, c.seed, false);
    assert.ok(run.ok, run.error);
    assert.equal(`seed ${c.seed}: ${run.status}`, expected.line);
    assert.equal(`${expected.line}\n${engine.report()}`, expected.report);
    assert.ok(Buffer.from(run.listing).equals(expected.listing), "the listing differs");
    for (const file of FILES) {
      const made = engine.file(file.request);
      const want = expected.files[file.name];
      if (want.error !== undefined) {
        // zxmaze-cli names the first option of its call that needs the bytes; the problem is the same.
        assert.ok(!made.ok, `${file.name}: zxmaze-cli refused (${want.error}), the page made it`);
        const problem = made.error.slice(made.error.indexOf(": ") + 2);
        assert.ok(want.error.includes(problem), `${file.name}: '${made.error}' is not in '${want.error}'`);
      } else {
        assert.ok(made.ok, `${file.name}: ${made.error}`);
        assert.ok(Buffer.from(made.bytes).equals(want.bytes), `${file.name} differs`);
      }
    }
  });
}

// A setting that stops the run: the window's message, the setting named, and the last good maze
// and its files kept.
test("a bad setting keeps the last good maze", () => {
  const good = engine.run({ columns: "12", rows: "9" }, "5", false);
  const bin = engine.file({ kind: "bin" }).bytes;
  for (const [settings, option, message] of [
    [{ columns: "x" }, "--columns", "'x' is not a valid integer value."],
    [{ rows: "129" }, "--rows", ""],
    [{ boxes: "" }, "--boxes", ""],
  ]) {
    const bad = engine.run(settings, "6", false);
    assert.equal(bad.ok, false);
    assert.equal(bad.errorOption, option);
    assert.ok(bad.error.endsWith("."), bad.error);
    if (message) assert.equal(bad.error, message);
  }
  assert.ok(Buffer.from(engine.file({ kind: "bin" }).bytes).equals(Buffer.from(bin)));
  assert.equal(engine.report().split("\n")[0], "  size: 12 x 9 cells");
  assert.ok(good.ok);
});

// Step by step: the recorded growth, played onto a white picture, ends at the finished maze's
// growth, and the run's files do not depend on watching it.
test("step by step records the growth and makes the same maze", () => {
  const plain = engine.run({ columns: "24", rows: "16" }, "21", false);
  const watched = engine.run({ columns: "24", rows: "16" }, "21", true);
  assert.ok(Buffer.from(watched.listing).equals(Buffer.from(plain.listing)));
  const growth = watched.growth;
  assert.ok(growth.stepEnds.length > 100);
  assert.equal(growth.stepEnds[growth.stepEnds.length - 1], growth.changes.length);
  assert.match(growth.statusTexts[growth.statusTexts.length - 1], /^макс\.количество узлов: \d+$/);
  const palette = module.palette();
  const cells = new Map();
  for (const change of growth.changes) cells.set(change >>> 8, change & 0xff);
  // Every cell the growth painted shows, in the finished picture, its last colour or the decoration's.
  assert.equal(watched.cells.length, 128 * 128);
  let painted = 0;
  for (const [place, code] of cells) {
    const rgb = [...palette.subarray(watched.cells[place] * 3, watched.cells[place] * 3 + 3)];
    if (rgb.join() === [...palette.subarray(code * 3, code * 3 + 3)].join()) ++painted;
  }
  assert.ok(painted > cells.size / 2, `${painted} of ${cells.size}`);
});

// The search: the seeds the engine keeps are the ones zxmaze-cli --search prints, in order.
test("search keeps zxmaze-cli's seeds", async () => {
  const { execFileSync } = await import("node:child_process");
  const where = "dead_ends >= 8 && loops < 52 || diameter > 30";
  const settings = { columns: "20", rows: "14" };
  const out = execFileSync(cli, ["--seed", "100", "--search", "300", "--where", where, "--jobs", "1",
    "--columns", "20", "--rows", "14"], { encoding: "utf8" });
  const expected = out.split("\n").filter((line) => line.startsWith("seed ")).map((line) => line.split(":")[0].slice(5));
  const result = engine.search(settings, "100", 300, where);
  assert.ok(result.ok, result.error);
  assert.deepEqual(result.matches, expected);
  assert.ok(expected.length > 0 && expected.length < 300, `${expected.length} matches`);
  const bad = engine.search(settings, "100", 10, "diameter >");
  assert.equal(bad.ok, false);
  assert.equal(bad.errorOption, "--where");
});
