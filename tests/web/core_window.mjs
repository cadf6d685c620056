// The page's core module outside the browser: taken out of the page itself,
// and driven through the same exports and window operations as in the page,
// with a recording stand-in for the page.
import { readFileSync } from "node:fs";

export function pageModule(pageFile) {
  const page = readFileSync(pageFile, "utf8");
  return Buffer.from(page.match(/const coreModule="([^"]*)"/)[1], "base64");
}

// Answers the module's window operations from an entry text, and records
// every call in order, as the desktop tests' stand-in does.
export async function recordingWindow(moduleBytes, entry, { suspendWarning = false } = {}) {
  const window = { entry, calls: [], resultLine: undefined, flag: undefined };
  let core;
  const text = (address, length) =>
    String.fromCharCode(...new Uint16Array(core.memory.buffer, address, length));
  const form1 = {
    entryLength: () => window.entry.length,
    readEntryText(address) {
      window.calls.push("read");
      const into = new Uint16Array(core.memory.buffer, address, window.entry.length);
      for (let i = 0; i < window.entry.length; ++i) into[i] = window.entry.charCodeAt(i);
    },
    setEntryText(address, length) {
      window.entry = text(address, length);
      window.calls.push(`set entry:${window.entry}`);
    },
    showWarning(address, length) {
      if (window.resuming) {
        core.asyncify_stop_rewind();
        window.resuming = false;
        return;
      }
      window.calls.push(`warn:${text(address, length)}`);
      if (!suspendWarning) return;
      const area = core.suspensionArea();
      const header = new Int32Array(core.memory.buffer, area, 2);
      header[0] = area + 8;
      header[1] = area + core.suspensionSize();
      core.asyncify_start_unwind(area);
    },
    setCheckButtonFlag(value) {
      window.calls.push("flag");
      window.flag = value;
    },
    setResultLine(address, length) {
      window.resultLine = text(address, length);
      window.calls.push(`result:${window.resultLine}`);
    },
  };
  const { instance } = await WebAssembly.instantiate(moduleBytes, { form1 });
  core = instance.exports;
  core._initialize?.();
  window.core = core;
  return window;
}
