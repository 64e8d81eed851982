// Validates every .glb file in the folders given on the command line with the Khronos glTF validator. Prints each
// file's counts and its errors; exits with 1 when any file has an error (warnings and hints are listed, not fatal),
// and with 2 when no file was found.
'use strict';

const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

function glbFiles(folder) {
  if (!fs.existsSync(folder)) return [];
  return fs.readdirSync(folder, {withFileTypes: true}).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return glbFiles(full);
    return entry.name.endsWith('.glb') ? [full] : [];
  });
}

async function main() {
  const files = process.argv.slice(2).flatMap(glbFiles).sort();
  if (files.length === 0) {
    console.error('no GLB files to validate');
    return 2;
  }
  let failed = 0;
  for (const file of files) {
    const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
      uri: path.basename(file),
      externalResourceFunction: () => Promise.reject(new Error('external resources are not allowed')),
    });
    const issues = report.issues;
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ${issues.numInfos} infos`);
    for (const message of issues.messages.filter((m) => m.severity <= 1)) {
      console.log(`  ${message.severity === 0 ? 'error' : 'warning'} ${message.code} ${message.pointer || ''}: ` +
                  message.message);
    }
    if (issues.numErrors > 0) failed += 1;
  }
  console.log(`${files.length} GLB files validated, ${failed} with errors`);
  return failed > 0 ? 1 : 0;
}

main().then((code) => process.exit(code), (error) => {
  console.error(error);
  process.exit(1);
});
