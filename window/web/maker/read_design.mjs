// The window's shared design, as the design module gives it: used by the
// page maker, and by the tests to know where each control belongs.
//   node read_design.mjs DESIGN.wasm      prints it as JSON
import { readFileSync } from "node:fs";
import { argv } from "node:process";
import { fileURLToPath } from "node:url";

export async function readDesign(designFile) {
  const { instance } = await WebAssembly.instantiate(readFileSync(designFile));
  instance.exports._initialize?.();
  const memory = new Uint8Array(instance.exports.memory.buffer);
  const start = instance.exports.design();
  const end = memory.indexOf(0, start);
  return JSON.parse(new TextDecoder().decode(memory.subarray(start, end)));
}

if (argv[1] === fileURLToPath(import.meta.url))
  console.log(JSON.stringify(await readDesign(argv[2])));
