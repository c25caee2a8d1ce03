{ Strings: literals with doubled quotes and character codes, concatenation with characters, indexing from 1,
  Length, Copy, Pos, Delete, Insert, SetLength, comparisons, case conversion, AnsiString, non-ASCII text. }

const
  Greeting = 'Merhaba';
  Quote = 'it''s';
  Pair = 'a'#13#10'b';
  Tab = #9;

var
  S, T: string;
  A: AnsiString;
  C: Char;
  I, Vowels: Integer;

function Reverse(const Value: string): string;
var
  K: Integer;
begin
  Result := '';
  for K := Length(Value) downto 1 do
    Result := Result + Value[K];
end;

procedure Capitalize(var Value: string);
begin
  if Value <> '' then
    Value[1] := UpCase(Value[1]);
end;

begin
  S := Greeting + ', ' + 'dünya' + '!';
  Print(S);
  Print(Quote + ' ' + IntToStr(Length(Quote)) + ' ' + IntToStr(Length(Pair)) + ' ' + IntToStr(Ord(Pair[2])) +
    ' ' + IntToStr(Ord(Tab)));
  Print(IntToStr(Length(S)) + ' ' + S[1] + S[Length(S)] + ' ' + Copy(S, 10, 5) + ' ' + IntToStr(Pos('dünya', S)));

  T := S;
  Delete(T, 8, 8);
  Insert(' güzel', T, 8);
  Print(T);
  Print(Reverse('abc') + ' ' + Reverse(''));

  T := 'kelime';
  Capitalize(T);
  Print(T);

  Vowels := 0;
  for I := 1 to Length(S) do
  begin
    C := S[I];
    if (C = 'a') or (C = 'e') or (C = 'ü') then
      Inc(Vowels);
  end;
  Print('vowels ' + IntToStr(Vowels));

  SetLength(T, 3);
  Print(T + '|' + StringOfChar('-', 4) + '|' + UpperCase('abc') + LowerCase('DEF') + '|' + Trim('  x  ') + '|');

  if 'abc' < 'abd' then
    Print('less');
  if ('B' > 'A') and (S <> T) and ('x' = 'x') then
    Print('compared');
  C := 'z';
  T := C;
  T := T + C + 'y';
  Print(T);

  A := 'ascii text';
  S := A;
  A := A + '!';
  Print(S + ' / ' + A + ' ' + IntToStr(Length(A)));

  S := '';
  for C := 'a' to 'e' do
    S := S + C;
  Print(S + ' ' + QuotedStr(S) + ' ' + IntToStr(CompareStr('a', 'b')));
end.
