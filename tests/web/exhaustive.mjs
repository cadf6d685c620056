// Runs every nine-digit entry, "000000000" to "999999999", through the
// page's core module (Check, as the page runs it) and compares each verdict
// with an independent string Luhn, on one worker thread per core. With a
// stride N, checks every N-th entry only. Shows its progress on stderr.
//   node exhaustive.mjs PAGE [STRIDE]
// Exits non-zero on any mismatch, and on a full run unless exactly
// 99,999,999 entries are valid.
import { availableParallelism } from "node:os";
import { Worker, isMainThread, parentPort, workerData } from "node:worker_threads";
import { pageModule, recordingWindow } from "./core_window.mjs";
import { stringLuhnValid } from "./string_luhn.mjs";

const kEntries = 1e9;
const kValidEntries = 99_999_999;

if (isMainThread) {
  const [page, strideText = "1"] = process.argv.slice(2);
  const stride = Number(strideText);
  const threads = availableParallelism();
  const total = Math.ceil(kEntries / stride);
  const start = performance.now();
  let done = 0;
  const showProgress = () =>
    process.stderr.write(`\r${((100 * done) / total).toFixed(1).padStart(5)}% of ${total} entries`);
  const progress = setInterval(showProgress, 1000);
  const tallies = await Promise.all(Array.from({ length: threads }, (_, t) => {
    const first = Math.floor((total * t) / threads);
    const last = Math.floor((total * (t + 1)) / threads);
    const worker = new Worker(new URL(import.meta.url), {
      workerData: { page, stride, first, last } });
    return new Promise((resolve, reject) => {
      worker.on("message", (message) => {
        if ("checkedSince" in message) done += message.checkedSince;
        else resolve(message);
      });
      worker.on("error", reject);
    });
  }));
  clearInterval(progress);
  showProgress();
  process.stderr.write("\n");
  const sum = tallies.reduce((a, b) => ({ checked: a.checked + b.checked,
    mismatches: a.mismatches + b.mismatches, valid: a.valid + b.valid }));
  const seconds = (performance.now() - start) / 1000;
  console.log(`checked ${sum.checked} entries (every ${stride}) on ${threads} threads in ` +
    `${seconds.toFixed(1)} s, in the page's core module`);
  console.log(`mismatches: ${sum.mismatches}\nvalid: ${sum.valid}`);
  const fullRunWrong = stride === 1 && sum.valid !== kValidEntries;
  if (fullRunWrong) console.log(`expected ${kValidEntries} valid`);
  process.exit(sum.mismatches !== 0 || sum.checked !== total || fullRunWrong ? 1 : 0);
} else {
  const { page, stride, first, last } = workerData;
  const window = await recordingWindow(pageModule(page), "");
  window.calls.push = () => 0; // nothing recorded: only the verdict counts
  const tally = { checked: 0, mismatches: 0, valid: 0 };
  const kReportEvery = 1 << 20;
  for (let index = first; index < last; ++index) {
    if ((index - first) % kReportEvery === kReportEvery - 1)
      parentPort.postMessage({ checkedSince: kReportEvery });
    const entry = String(index * stride).padStart(9, "0");
    window.entry = entry;
    window.core.command1Click();
    const valid = window.resultLine.endsWith(" is VALID.");
    if (valid !== stringLuhnValid(entry) && ++tally.mismatches <= 10)
      console.log(`mismatch: ${entry}: ${window.resultLine}`);
    tally.valid += valid;
    ++tally.checked;
  }
  parentPort.postMessage({ checkedSince: tally.checked % kReportEvery });
  parentPort.postMessage(tally);
}
