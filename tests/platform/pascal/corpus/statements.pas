{ Statements: if/else, case with ranges, lists and else, for to/downto, while, repeat/until, break,
  continue, exit with and without a value, with over a record, compound statements, calls with and
  without parentheses, a forward declaration and assignment to the function's name. }

type
  TPoint = record
    X, Y: Integer;
  end;

var
  I, J, Total: Integer;
  P: TPoint;
  Text: string;

function Classify(N: Integer): string; forward;

function Sign(N: Integer): Integer;
begin
  if N > 0 then
    Sign := 1
  else if N < 0 then
    Sign := -1
  else
    Sign := 0;
end;

function Classify(N: Integer): string;
begin
  case N of
    0: Result := 'zero';
    1, 3, 5, 7, 9: Result := 'odd digit';
    2, 4, 6, 8: Result := 'even digit';
    10..99: begin
        Result := 'two digits';
        if N = 42 then
          Result := Result + ' (the answer)';
      end;
  else
    Result := 'other';
  end;
end;

function FirstMultiple(Step, Limit: Integer): Integer;
var
  K: Integer;
begin
  K := 0;
  while True do
  begin
    K := K + Step;
    if K > Limit then
      Exit(-1);
    if K mod 7 = 0 then
      Exit(K);
  end;
end;

procedure Count(Limit: Integer);
var
  N: Integer;
begin
  N := 0;
  repeat
    Inc(N);
    if N = 3 then
      Continue;
    if N > Limit then
      Break;
    Text := Text + IntToStr(N);
  until N >= 10;
end;

procedure SayHello;
begin
  Print('hello');
end;

procedure Early(Flag: Boolean);
begin
  if Flag then
    Exit;
  Print('not early');
end;

begin
  Print(IntToStr(Sign(5)) + ' ' + IntToStr(Sign(-3)) + ' ' + IntToStr(Sign(0)));
  for I := 0 to 12 do
    if (I < 3) or (I > 9) then
      Print(IntToStr(I) + ': ' + Classify(I));
  Print(Classify(42));
  Print(Classify(-1));

  Total := 0;
  for I := 10 downto 1 do
    Total := Total + I;
  Print('sum ' + IntToStr(Total));

  Total := 0;
  for I := 1 to 5 do
    for J := I to 5 do
    begin
      if J = 4 then
        Continue;
      Total := Total + I * J;
    end;
  Print('nested ' + IntToStr(Total));

  I := 1;
  while I < 1000 do
    I := I * 3;
  Print('while ' + IntToStr(I));

  Print('multiple ' + IntToStr(FirstMultiple(3, 100)) + ' ' + IntToStr(FirstMultiple(5, 20)));

  Text := '';
  Count(6);
  Print('repeat ' + Text);

  with P do
  begin
    X := 3;
    Y := 4;
  end;
  Print('with ' + IntToStr(P.X * P.X + P.Y * P.Y));

  SayHello;
  SayHello();
  Early(True);
  Early(False);

  if not (P.X > 5) then
  begin
  end
  else
    Print('never');

  begin
    begin
      Print('compound');
    end;
  end;
end.
