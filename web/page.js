// The page: the window's form around the engine (zxmaze-web.js, the C++ engine compiled to
// WebAssembly). Everything about mazes is the engine's; this file reads the form, shows what a run
// gives and offers its files. Settings are named as zxmaze-cli's long options everywhere: in the
// engine's calls, in the links, in the search worker's messages.
"use strict";

const $ = (id) => document.getElementById(id);
const FLAGS = ["half-byte", "random-node"];
// Growth steps shown per frame in a step-by-step run, about 500 a second: slow enough to watch.
const STEPS_PER_FRAME = 8;

const page = {
  module: null,
  engine: null,
  fields: [],           // the settings table's fields: {key, caption, defaultText, editName, group}
  palette: null,        // RGB of each element code
  cellColours: null,    // the palette as canvas pixels (RGBA words in memory order), by element code
  pictureImage: null,   // the picture's pixels, painted again by each run
  lastSeed: null,       // the seed of the last good run
  seedTyped: false,     // whether the seed field was typed into since the last run
  playback: null,       // a step-by-step run being shown
  search: null,         // the search worker while it runs
};
window.zxmazePage = page;
page.paintCells = (cells) => paintCells(cells);  // for bench/web, which times a run with its painting

function fieldInput(key) {
  return document.querySelector(`.field[data-key="${key}"] input`);
}

// The form's settings as the engine takes them.
function formSettings() {
  const settings = {};
  for (const field of page.fields) settings[field.key] = fieldInput(field.key).value;
  settings["half-byte"] = $("RadioGroup2Item1").checked;
  settings["random-node"] = $("RadioGroup1Item1").checked;
  return settings;
}

function buildForm() {
  for (const field of page.fields) {
    const box = document.createElement("div");
    box.className = "field";
    box.dataset.key = field.key;
    const label = document.createElement("label");
    label.id = field.editName.replace("Edit", "Label-of-Edit");
    label.htmlFor = field.editName;
    label.textContent = field.caption;
    const input = document.createElement("input");
    input.id = field.editName;
    input.name = field.key;
    input.value = field.defaultText;
    input.size = field.group === "code" ? 3 : 5;
    const error = document.createElement("span");
    error.className = "error";
    error.setAttribute("role", "alert");
    box.append(label, input, error);
    const place = field.group === "code" ? "code-fields" : field.key === "columns" || field.key === "rows" ? "size-fields" : "growth-fields";
    $(place).append(box);
  }
  const keepCorridor = () => {
    const random = $("RadioGroup1Item1").checked;
    fieldInput("keep-corridor").disabled = !random;
    fieldInput("keep-corridor").closest(".field").classList.toggle("disabled", !random);
  };
  for (const id of ["RadioGroup1Item0", "RadioGroup1Item1"]) $(id).addEventListener("change", keepCorridor);
  keepCorridor();
  $("seed").addEventListener("input", () => { page.seedTyped = true; });
}

// --- Messages at their fields ---------------------------------------------------------------------

function clearErrors() {
  for (const box of document.querySelectorAll(".field.invalid")) box.classList.remove("invalid");
  for (const span of document.querySelectorAll(".error")) span.textContent = "";
}

// Shows `message` at the field named by `option` ("--columns"), or under the button.
function showError(message, option) {
  const key = option ? option.replace(/^--/, "") : "";
  const box = key && document.querySelector(`.field[data-key="${key}"]`);
  if (box) {
    box.classList.add("invalid");
    box.querySelector(".error").textContent = message;
    box.querySelector("input").focus();
  } else {
    $("run-error").textContent = message;
  }
}

// --- The picture ----------------------------------------------------------------------------------

function showPixels(rgb, canvas = $("Image1")) {
  const context = canvas.getContext("2d");
  const image = context.createImageData(canvas.width, canvas.height);
  for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
    image.data[j] = rgb[i];
    image.data[j + 1] = rgb[i + 1];
    image.data[j + 2] = rgb[i + 2];
    image.data[j + 3] = 255;
  }
  context.putImageData(image, 0, 0);
}

// The maze's picture from its element codes (128 x 128, rows from the top): each cell a 4 x 4 block of
// its colour, the rest of the 600 x 600 picture white, the pixels zxmaze-cli's picture has. The engine
// hands over 16 KB of codes a run instead of the 1 MB picture, and painting them here costs less than
// that copy did. One ImageData serves every run: a fresh 1.4 MB one a run costs more than the painting.
function paintCells(cells, canvas = $("Image1")) {
  const SIZE = 600, CELLS = 128, BLOCK = 4;
  if (!page.pictureImage) page.pictureImage = new ImageData(SIZE, SIZE);
  const image = page.pictureImage;
  // Int32, not Uint32: colours with the top bit set would not be small integers.
  const words = new Int32Array(image.data.buffer);
  words.fill(-1);  // white, whatever the byte order
  const colours = page.cellColours;
  for (let y = 0, cell = 0; y < CELLS; ++y) {
    const row = y * BLOCK * SIZE;
    for (let at = row, end = row + CELLS * BLOCK; at < end; at += BLOCK) {
      const colour = colours[cells[cell++]];
      for (let line = at; line < at + BLOCK * SIZE; line += SIZE) {
        words[line] = colour;
        words[line + 1] = colour;
        words[line + 2] = colour;
        words[line + 3] = colour;
      }
    }
  }
  canvas.getContext("2d").putImageData(image, 0, 0);
}

function cellColoursOf(palette) {
  const rgba = new Uint8Array(256 * 4);
  for (let code = 0; code < 256; ++code) {
    rgba.set(palette.subarray(code * 3, code * 3 + 3), code * 4);
    rgba[code * 4 + 3] = 255;
  }
  return new Int32Array(rgba.buffer);
}

// --- A run ----------------------------------------------------------------------------------------

function randomSeed() {
  const words = crypto.getRandomValues(new Uint32Array(2));
  return ((BigInt(words[0]) << 32n) | BigInt(words[1])).toString();
}

function runSeed() {
  const typed = $("seed").value.trim();
  if (typed !== "" && (page.seedTyped || page.lastSeed === null)) return typed;
  return randomSeed();
}

function generate(seed) {
  stopPlayback();
  clearErrors();
  const stepByStep = $("CheckBox1").checked;
  const run = page.engine.run(formSettings(), seed, stepByStep);
  if (!run.ok) {
    showError(run.error, run.errorOption);  // the last good maze stays, with its files
    return run;
  }
  page.lastSeed = run.seed;
  page.seedTyped = false;
  $("seed").value = run.seed;
  page.lastRun = run;
  $("report").textContent = `seed ${run.seed}: ${run.status}\n${page.engine.report()}`;
  $("listing").textContent = new TextDecoder().decode(run.listing);
  writeLink(run.seed);
  if (stepByStep && run.growth.stepEnds.length > 0) {
    startPlayback(run);
  } else {
    $("Label7").textContent = run.status;
    paintCells(run.cells);
  }
  return run;
}

// The growth played back from the run's record, a few steps a frame, on a white picture. Stop, or
// clearing the step box, shows the finished maze at once, as clearing the window's box does.
function startPlayback(run) {
  const canvas = $("Image1");
  const context = canvas.getContext("2d");
  context.fillStyle = "#fff";
  context.fillRect(0, 0, canvas.width, canvas.height);
  $("Label7").textContent = "";
  const growth = run.growth;
  const state = { run, step: 0, change: 0, status: 0, frame: 0 };
  page.playback = state;
  $("Button1").disabled = true;
  $("stop-steps").hidden = false;
  const frame = () => {
    if (page.playback !== state) return;
    if (!$("CheckBox1").checked) return finishPlayback();
    for (let n = 0; n < STEPS_PER_FRAME && state.step < growth.stepEnds.length; ++n, ++state.step) {
      if (state.status < growth.statusSteps.length && growth.statusSteps[state.status] === state.step) {
        $("Label7").textContent = growth.statusTexts[state.status++];
      }
      for (const end = growth.stepEnds[state.step]; state.change < end; ++state.change) {
        const change = growth.changes[state.change];
        const place = change >>> 8;
        const code = change & 0xff;
        const x = (place % 128) * 4;
        const y = Math.floor(place / 128) * 4;
        const colour = page.palette.subarray(code * 3, code * 3 + 3);
        context.fillStyle = `rgb(${colour[0]},${colour[1]},${colour[2]})`;
        context.fillRect(x, y, 4, 4);
      }
    }
    if (state.step >= growth.stepEnds.length) return finishPlayback();
    state.frame = requestAnimationFrame(frame);
  };
  state.frame = requestAnimationFrame(frame);
}

function finishPlayback() {
  const state = page.playback;
  if (!state) return;
  cancelAnimationFrame(state.frame);
  page.playback = null;
  $("Label7").textContent = state.run.status;
  paintCells(state.run.cells);
  $("Button1").disabled = false;
  $("stop-steps").hidden = true;
}

function stopPlayback() {
  if (page.playback) finishPlayback();
}

// --- Links ----------------------------------------------------------------------------------------

// The settings that differ from the defaults, and the seed, as the CLI's long options.
function writeLink(seed) {
  const parts = [`seed=${seed}`];
  const settings = formSettings();
  for (const field of page.fields) {
    if (settings[field.key] !== field.defaultText) parts.push(`${field.key}=${encodeURIComponent(settings[field.key])}`);
  }
  for (const flag of FLAGS) if (settings[flag]) parts.push(flag);
  history.replaceState(null, "", `?${parts.join("&")}`);
}

// Fills the form from the link; returns its seed, if it has one.
function readLink() {
  const query = new URLSearchParams(location.search);
  for (const field of page.fields) {
    if (query.has(field.key)) fieldInput(field.key).value = query.get(field.key);
  }
  const flag = (name) => query.has(name) && !["0", "false"].includes(query.get(name));
  $(flag("half-byte") ? "RadioGroup2Item1" : "RadioGroup2Item0").checked = true;
  $(flag("random-node") ? "RadioGroup1Item1" : "RadioGroup1Item0").checked = true;
  $("RadioGroup1Item1").dispatchEvent(new Event("change"));
  if (!query.has("seed")) return null;
  $("seed").value = query.get("seed");
  page.seedTyped = true;
  return query.get("seed");
}

// --- Files ----------------------------------------------------------------------------------------

function offer(name, bytes, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([bytes], { type: type || "application/octet-stream" }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

const DATA_NAMES = { asm: "maze.asm", z80asm: "maze.z80", sdas: "maze.s", c: "maze.h" };

function download(kind) {
  $("download-error").textContent = "";
  if (!page.lastRun) {
    $("download-error").textContent = "Make a maze first.";
    return;
  }
  if (kind === "listing") return offer("labirint.txt", page.lastRun.listing, "text/plain");
  // The browser's own PNG encoder: the same pixels as zxmaze-cli's PNG files, in other bytes.
  const offerPng = (name, width, height, paint) => {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    paint(canvas);
    canvas.toBlob((blob) => offer(name, blob, "image/png"), "image/png");
  };
  if (kind === "png") return offerPng("maze.png", 600, 600, (canvas) => paintCells(page.lastRun.cells, canvas));
  if (kind === "tileset") {
    const tileset = page.module.tilesetPicture();
    return offerPng("zxmaze-tiles.png", tileset.width, tileset.height, (canvas) => showPixels(tileset.pixels, canvas));
  }
  if (kind === "level-png") {
    // The level picture as zxmaze-cli --level-png draws it, encoded by the browser.
    const picture = page.engine.levelPicture($("level-cell-size").value);
    if (!picture.ok) {
      $("download-error").textContent = picture.error;
      return;
    }
    const canvas = document.createElement("canvas");
    canvas.width = picture.width;
    canvas.height = picture.height;
    showPixels(picture.pixels, canvas);
    canvas.toBlob((blob) => offer("level.png", blob, "image/png"), "image/png");
    return;
  }
  const request = { kind };
  let name = "maze.bin";
  if (kind === "zx0") {
    request.kind = "bin";
    request.compress = "zx0";
    name = "maze.zx0";
  } else if (kind === "data") {
    request.format = $("data-format").value;
    if ($("data-label").value !== "" || request.format !== "asm") request.label = $("data-label").value;
    request.objects = $("data-objects").checked;
    if ($("data-zx0").checked) request.compress = "zx0";
    name = DATA_NAMES[request.format];
  } else if (kind === "tmx") {
    name = "maze.tmx";
  } else if (kind === "tap") {
    request.loader = $("tap-loader").checked;
    request.org = $("tap-org").value;
    if ($("data-label").value !== "") request.label = $("data-label").value;  // names the tape's files
    name = "maze.tap";
  }
  const file = page.engine.file(request);
  if (!file.ok) {
    $("download-error").textContent = file.error;
    return;
  }
  offer(name, file.bytes);
}

// --- The search -----------------------------------------------------------------------------------

function startSearch() {
  clearErrors();
  cancelSearch();
  const whole = (id, least) => {
    const text = $(id).value.trim();
    return /^[0-9]+$/.test(text) && BigInt(text) >= BigInt(least) ? text : null;
  };
  const from = whole("search-from", 0);
  const count = whole("search-count", 1);
  const find = whole("search-find", 1);
  if (from === null || count === null || find === null) {
    showError("from seed takes a whole number, seeds and matches one or more", "--search-from");
    return;
  }
  $("search-matches").textContent = "";
  $("search-state").textContent = "starting";
  $("search-progress").value = 0;
  $("search-start").disabled = true;
  $("search-cancel").disabled = false;
  const worker = new Worker("search_worker.js");
  page.search = worker;
  const total = Number(count);
  worker.onmessage = (event) => {
    const message = event.data;
    if (page.search !== worker) return;
    if (message.type === "error") {
      endSearch("");
      showError(message.error, message.errorOption);
      return;
    }
    for (const seed of message.matches) addMatch(seed);
    $("search-progress").value = message.done / total;
    $("search-state").textContent = `${message.done} of ${total} seeds, ${$("search-matches").children.length} matches`;
    if (message.type === "done") endSearch(`done: ${$("search-state").textContent}`);
  };
  worker.postMessage({ settings: formSettings(), from, count, find: Number(find), where: $("where").value });
}

function addMatch(seed) {
  const item = document.createElement("li");
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = `seed ${seed}`;
  button.addEventListener("click", () => {
    $("seed").value = seed;
    page.seedTyped = true;
    generate(seed);
  });
  item.append(button);
  $("search-matches").append(item);
}

function endSearch(state) {
  if (page.search) page.search.terminate();
  page.search = null;
  if (state) $("search-state").textContent = state;
  $("search-start").disabled = false;
  $("search-cancel").disabled = true;
}

function cancelSearch() {
  if (page.search) endSearch(`cancelled: ${$("search-state").textContent}`);
}

// --- Start ----------------------------------------------------------------------------------------

page.ready = createZxmaze().then((module) => {
  page.module = module;
  page.engine = new module.Engine();
  page.fields = module.formFields();
  page.palette = module.palette();
  page.cellColours = cellColoursOf(page.palette);
  $("Label6").textContent = `zxmaze ${module.version()}`;
  buildForm();
  $("Button1").addEventListener("click", () => generate(runSeed()));
  $("stop-steps").addEventListener("click", finishPlayback);
  for (const button of document.querySelectorAll("[data-file]")) {
    button.addEventListener("click", () => download(button.dataset.file));
  }
  $("data-format").addEventListener("change", () => {
    document.querySelector('[data-file="data"]').textContent = DATA_NAMES[$("data-format").value];
  });
  $("search-start").addEventListener("click", startSearch);
  $("search-cancel").addEventListener("click", cancelSearch);
  const seed = readLink();
  $("Button1").disabled = false;
  $("search-start").disabled = false;
  if (seed !== null) generate(seed);
  document.body.dataset.ready = "true";
});
