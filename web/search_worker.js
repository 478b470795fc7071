// The search, away from the page so that the page never freezes: the same engine looks at the
// seeds a block at a time and reports after each block; the page stops it by ending the worker.
"use strict";
importScripts("zxmaze-web.js");

const ready = createZxmaze();
// Seeds per report: a few hundred milliseconds of work on default settings.
const BLOCK = 32n;

onmessage = async (event) => {
  const { settings, from, count, find, where } = event.data;
  const module = await ready;
  const engine = new module.Engine();
  const total = BigInt(count);
  let found = 0;
  for (let done = 0n; done < total;) {
    const block = total - done < BLOCK ? total - done : BLOCK;
    const result = engine.search(settings, (BigInt(from) + done).toString(), Number(block), where);
    if (!result.ok) {
      postMessage({ type: "error", error: result.error, errorOption: result.errorOption });
      return;
    }
    let matches = result.matches;
    done += block;
    if (found + matches.length >= find) {
      // Stopped at the last match wanted: the seeds after it in the block are not counted as seen.
      matches = matches.slice(0, find - found);
      const last = BigInt(matches[matches.length - 1]);
      postMessage({ type: "done", done: Number(last - BigInt(from) + 1n), matches });
      return;
    }
    found += matches.length;
    postMessage({ type: done < total ? "progress" : "done", done: Number(done), matches });
  }
};
