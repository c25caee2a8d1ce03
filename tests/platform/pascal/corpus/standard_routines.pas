{ The library's routines: numbers to and from text, Format, the maths, the text routines of SysUtils and
  StrUtils, file names, dates built and printed with numeric patterns. }

var
  D: TDateTime;
  Y, M, Dd: Word;
  X: Double;
  N: Integer;

begin
  Print(IntToStr(-15) + ' ' + IntToHex(255, 4) + ' ' + IntToStr(StrToInt('42') + 1) + ' ' +
    IntToStr(StrToIntDef('x1', 0)) + ' ' + IntToStr(StrToIntDef('zz', -1)));
  Print(Format('%5.2f|%-4d|%s|%x', [3.14159, 42, 'z', 255]));
  Print(Format('%d/%d = %.3f', [1, 8, 1 / 8]) + ' ' + FormatFloat('0.00', 2.5) + ' ' + FormatFloat('#,##0', 1234567));
  Print(FloatToStr(StrToFloat('2.75')) + ' ' + FloatToStr(StrToFloatDef('x', 1.5)));

  Print(IntToStr(Min(3, 7)) + ' ' + IntToStr(Max(3, 7)) + ' ' + FloatToStr(Min(2.5, 1.5)) + ' ' +
    FloatToStr(Max(-1.0, -2.0)));
  Print(FloatToStr(Sqrt(16)) + ' ' + FloatToStr(Power(2, 10)) + ' ' + FloatToStr(IntPower(3, 3)) + ' ' +
    IntToStr(Ceil(2.1)) + ' ' + IntToStr(Floor(-2.1)) + ' ' + FloatToStr(Log10(1000)));
  Print(IntToStr(Round(0.5)) + ' ' + IntToStr(Round(1.5)) + ' ' + IntToStr(Trunc(9.99)) + ' ' +
    IntToStr(Sign(-4)) + ' ' + BoolToStr(InRange(5, 1, 10), True) + ' ' + IntToStr(EnsureRange(15, 1, 10)));
  X := Pi;
  Print(FormatFloat('0.0000', X) + ' ' + FormatFloat('0.000', Exp(1)) + ' ' + FormatFloat('0.000', Ln(10)));

  Print(UpperCase('Mixed') + LowerCase('Mixed') + ' [' + Trim('  t  ') + '][' + TrimLeft('  l') + '][' +
    TrimRight('r  ') + ']');
  Print(IntToStr(Pos('lo', 'hello')) + ' ' + IntToStr(PosEx('l', 'hello', 4)) + ' ' + Copy('abcdef', 0, 2) + ' ' +
    IntToStr(LastDelimiter('/', 'a/b/c')));
  Print(StringReplace('a-b-c', '-', '+', [rfReplaceAll]) + ' ' + StringReplace('A-a', 'a', 'x', [rfIgnoreCase]) +
    ' ' + ReplaceStr('aXa', 'X', 'y'));
  Print(LeftStr('abcdef', 2) + RightStr('abcdef', 2) + MidStr('abcdef', 3, 2) + ' ' + ReverseString('abc') + ' ' +
    DupeString('ab', 3) + ' ' + StringOfChar('*', 3));
  Print(BoolToStr(SameText('abc', 'ABC'), True) + ' ' + IntToStr(CompareText('a', 'a')) + ' ' +
    BoolToStr(StartsText('he', 'Hello'), True) + ' ' + BoolToStr(ContainsText('Hello', 'LL'), True) + ' ' +
    QuotedStr('x'));
  // the case of every letter by one letter: what has no upper case of one letter stays as it is
  Print(AnsiUpperCase('straße ﬁx ǆ ŉ ça') + ' ' + AnsiLowerCase('STRAẞE ǅ ÇA') + ' ' +
    BoolToStr(ContainsText('Straße', 'SS'), True) + ' ' + BoolToStr(StartsText('STRAS', 'Straße'), True) + ' ' +
    BoolToStr(AnsiSameText('straße', 'STRASSE'), True));
  Print(IfThen(True, 'yes', 'no') + ' ' + IntToStr(IfThen(False, 1, 2)) + ' ' + FloatToStr(IfThen(True, 0.5, 1.5)));
  Print(ExtractFileName('/tmp/dir/file.txt') + ' ' + ExtractFileExt('a.tar.gz') + ' ' +
    ChangeFileExt('report.doc', '.pdf') + ' ' + ExtractFilePath('/a/b/c.txt'));

  D := EncodeDate(2024, 2, 29);
  Print(FormatDateTime('yyyy-mm-dd', D) + ' ' + IntToStr(DayOfWeek(D)) + ' ' + BoolToStr(IsLeapYear(2024), True));
  D := IncMonth(D, 12);
  DecodeDate(D, Y, M, Dd);
  Print(IntToStr(Y) + '-' + IntToStr(M) + '-' + IntToStr(Dd) + ' ' + IntToStr(YearOf(D)) + ' ' +
    IntToStr(DaysBetween(EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 1))));
  D := EncodeDate(2024, 5, 6) + EncodeTime(13, 45, 30, 0);
  Print(FormatDateTime('dd.mm.yyyy hh:nn:ss', D) + ' ' + IntToStr(HourOf(D)) + ' ' +
    FormatDateTime('yyyy-mm-dd hh:nn', IncHour(D, 12)));

  N := 0;
  if TryStrToInt('123', N) then
    Print('parsed ' + IntToStr(N));
  if not TryStrToInt('12a', N) then
    Print('not a number');
end.
