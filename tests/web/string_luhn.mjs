// An independent reference for the check: Luhn over the characters of a text
// of ASCII digits, weights 1, 2, 1, 2, ... from the left, where a sum of zero
// counts as invalid.
export function stringLuhnValid(digits) {
  let sum = 0;
  for (let i = 0; i < digits.length; ++i) {
    let digit = digits.charCodeAt(i) - 48;
    if (i % 2 === 1) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    sum += digit;
  }
  return sum !== 0 && sum % 10 === 0;
}
