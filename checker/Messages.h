// The stock verdict messages, byte for byte: the one place they are written.
// Every judgment of this project records these, and the tests expect them by
// these names; an author's judgment may use them too (checker/Judgment.h
// includes this header). Bytes above 0x7F are the accented letters that
// grade-report shows (see the README); each \x escape is closed by a string
// break where a hexadecimal digit follows it, so that it stays one byte.
#pragma once

// A correct answer (or a correct row): the row scores its maximum.
constexpr char MessageCorrect[] = "HELYES";
// "The solution is wrong": an answer, a token or a number that is not right.
constexpr char MessageWrong[] = "HIBA: A megold\xE1s hib\xA0s";
// "Output format error": a token that is not the number asked for.
constexpr char MessageFormatError[] = "HIBA: Output form\xE1tum hiba";
// "It wrote more data": a token more than expected.
constexpr char MessageTooMany[] = "HIBA: T\x94" "bb adatot \xA1rt ki";
// "It wrote less data": the output ends before the last expected token.
constexpr char MessageTooFew[] = "HIBA: Kevesebb adatot \xA1rt ki";
// "Inexact result": a pair of numbers beyond the tolerance (checker-reals).
constexpr char MessageInexact[] = "HIBA: Pontatlan eredm\xE9ny";
// "The line is missing": the output has fewer lines than rows (checker-rows).
constexpr char MessageLineMissing[] = "HIBA: Hi\xA0nyzik a sor";
// "It wrote more numbers": a number after the answer (checker, set of numbers).
constexpr char MessageTooManyNumbers[] = "HIBA: T\x94" "bb sz\xA0mot \xA1rt ki";
