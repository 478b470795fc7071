// The calls both web tests make, each in the page's form (settings named as zxmaze-cli's long options)
// and as zxmaze-cli's arguments, and the files compared for each: the same seed and settings must give
// the same bytes on both sides.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// The settings of a case as zxmaze-cli's arguments.
export function cliArguments(settings) {
  const args = [];
  for (const [key, value] of Object.entries(settings)) {
    if (value === true) args.push(`--${key}`);
    else if (value !== false) args.push(`--${key}=${value}`);
  }
  return args;
}

// The files of a run as the page asks for them; `call` names the zxmaze-cli call of GROUPS that writes
// the same file as `option`'s.
export const FILES = [
  { name: "bin", request: { kind: "bin" }, call: "labelled", option: "--bin" },
  { name: "asm labelled with objects", request: { kind: "data", format: "asm", label: "level", objects: true },
    call: "labelled", option: "-o" },
  { name: "tap with loader", request: { kind: "tap", loader: true, label: "level" }, call: "labelled", option: "--tap" },
  { name: "z80asm", request: { kind: "data", format: "z80asm", label: "maze" }, call: "z80asm", option: "-o" },
  { name: "tap at 40000", request: { kind: "tap", org: "40000" }, call: "z80asm", option: "--tap" },
  { name: "sdas packed", request: { kind: "data", format: "sdas", label: "lvl", compress: "zx0" }, call: "packed",
    option: "-o" },
  { name: "zx0", request: { kind: "bin", compress: "zx0" }, call: "packed", option: "--bin" },
  { name: "c with objects", request: { kind: "data", format: "c", label: "maze", objects: true }, call: "c", option: "-o" },
  { name: "tmx", request: { kind: "tmx" }, call: "map", option: "--tmx" },
];

// zxmaze-cli's calls, each writing several of FILES at once.
const GROUPS = {
  labelled: ["-o", "--label", "level", "--objects", "--bin", "--tap", "--loader"],
  z80asm: ["-o", "--format", "z80asm", "--tap", "--org", "40000"],
  packed: ["-o", "--format", "sdas", "--label", "lvl", "--compress", "zx0", "--bin"],
  c: ["-o", "--format", "c", "--objects"],
  map: ["--tmx"],
};
const PATH_OPTIONS = ["-o", "--bin", "--tap", "--tmx"];

// Runs zxmaze-cli in a folder of its own: its listing, its run's line and --report's facts, and
// (with `files`) the bytes of each of FILES, or the refusal of the call that would write it; with
// `png`, its picture is written there.
export function cliRun(cli, settings, seed, { files = true, png } = {}) {
  const folder = mkdtempSync(join(tmpdir(), "zxmaze-web-"));
  try {
    const base = ["--seed", seed, ...cliArguments(settings)];
    const picture = png ? ["--png", png] : [];
    const out = execFileSync(cli, [...base, "-o", join(folder, "labirint.txt"), "--report", ...picture], { encoding: "utf8" });
    const run = { listing: readFileSync(join(folder, "labirint.txt")), line: out.split("\n")[0], report: out, files: {} };
    for (const [call, options] of Object.entries(files ? GROUPS : {})) {
      const args = options.flatMap((option) => (PATH_OPTIONS.includes(option) ? [option, join(folder, call + option)] : [option]));
      let error;
      try {
        execFileSync(cli, [...base, ...args], { stdio: ["ignore", "ignore", "pipe"] });
      } catch (failure) {
        error = failure.stderr.toString().trim();
      }
      for (const file of FILES.filter((f) => f.call === call)) {
        run.files[file.name] = error !== undefined ? { error } : { bytes: readFileSync(join(folder, call + file.option)) };
      }
    }
    return run;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The cases the page's test runs in the browser; the engine's test runs these and more.
export const PAGE_CASES = [
  { name: "default", seed: "7", settings: {}, files: true },
  { name: "2 x 2", seed: "1", settings: { columns: "2", rows: "2" } },
  { name: "128 x 128 with halls", seed: "7", settings: { columns: "128", rows: "128", halls: "30", "max-hall": "8" } },
  { name: "random node", seed: "3", settings: { "random-node": true, "keep-corridor": "30", columns: "40", rows: "30" } },
  { name: "half byte, odd width", seed: "5", settings: { "half-byte": true, columns: "33", rows: "17" }, files: true },
  { name: "odd code texts", seed: "11", settings: { columns: "16", rows: "12", "code-corridor": "$0A", "code-wall1": "x1F",
    "code-pillar": "é", "code-wall2": "", "code-enemy": "a,b", "code-box": "  7" }, files: true },
  { name: "hexadecimal code texts", seed: "18446744073709551615", settings: { columns: "20", rows: "10",
    "code-corridor": "0F", "code-wall1": "A0", "code-pillar": "ff", "code-wall2": "3", "code-enemy": "80", "code-box": "7e" } },
];
