// A ZIP entry's name, one part (a folder's or the file's) at a time, made
// such that every unzip tool, on Windows too, writes one file where it
// stands: characters other systems refuse or read as a folder, and control
// characters, become "_"; so do the dots and spaces that end a part
// (Windows drops them, and a name of dots climbs out); a device name of
// Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any
// extension) gets a "_" after it. The names are made safe before the core
// names the files, so its "(2)" rule keeps apart the names made alike.
// eslint-disable-next-line no-control-regex
const kRefused = /[\\/:*?"<>|\u0000-\u001f\u007f]/g;
const kDevice = /^(CON|PRN|AUX|NUL|COM[1-9¹²³]|LPT[1-9¹²³])( *)(?=\.|$)/i;

export function safeEntryName(part) {
  return part.replace(kRefused, '_')
    .replace(/[. ]+$/, (end) => '_'.repeat(end.length))
    .replace(kDevice, '$1_$2');
}

// A folder's path within the ZIP ("a/b"), each part made safe.
export const safeEntryFolder = (folder) => (folder ? folder.split('/').map(safeEntryName).join('/') : '');
