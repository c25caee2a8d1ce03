{ Exceptions: raise and catch by class, the first matching handler, else and bare handlers, re-raise,
  try/finally on every path (also through Exit), nesting, messages and class names, errors raised by the
  library (caught by a base class with a fixed text). }

var
  Log: string;
  Zero: Integer;

procedure Fail(const Text: string);
begin
  raise EConvertError.Create(Text);
end;

function Guarded(Flag: Boolean): Integer;
begin
  Result := 0;
  try
    if Flag then
      Exit(1);
    Result := 2;
  finally
    Log := Log + 'F';
  end;
end;

procedure Rethrow;
begin
  try
    Fail('inner');
  except
    on E: EConvertError do
    begin
      Log := Log + 'R';
      raise;
    end;
  end;
end;

begin
  try
    raise Exception.Create('boom');
  except
    on E: Exception do
      Print(E.ClassName + ': ' + E.Message);
  end;

  try
    Fail('bad value');
  except
    on E: EListError do
      Print('not this one');
    on E: EConvertError do
      Print('convert: ' + E.Message);
    on E: Exception do
      Print('not this one either');
  end;

  try
    raise EAbort.Create('quiet');
  except
    on EConvertError do
      Print('no');
  else
    Print('else handler');
  end;

  try
    Fail('anything');
  except
    Print('bare handler');
  end;

  Log := '';
  Print(IntToStr(Guarded(True)) + IntToStr(Guarded(False)) + ' ' + Log);

  Log := '';
  try
    try
      Rethrow;
    finally
      Log := Log + 'F';
    end;
  except
    on E: Exception do
      Log := Log + 'C:' + E.Message;
  end;
  Print(Log);

  try
    raise Exception.CreateFmt('%d items in %s', [3, 'stock']);
  except
    on E: Exception do
      Print(E.Message);
  end;

  try
    Print(IntToStr(StrToInt('not a number')));
  except
    on Exception do
      Print('conversion failed');
  end;

  Zero := 0;
  try
    Print(IntToStr(10 div Zero));
  except
    on E: Exception do
      Print('division failed');
  end;

  try
    try
      Fail('first');
    finally
      Print('cleanup runs');
    end;
  except
    on E: EConvertError do
      Print('then ' + E.Message);
  end;
end.
